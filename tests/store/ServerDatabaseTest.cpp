#include "store/Database.h"
#include "store/DatabaseUrl.h"
#include "store/Installation.h"
#include "store/ProgramFolder.h"
#include "store/SqlDialect.h"
#include "support/CliProcess.h"
#include "support/TempHome.h"
#include "templates/Seed.h"

#include <QDate>
#include <QFileInfo>
#include <QUrl>

#include <gtest/gtest.h>

using namespace pennock::core;
using pennock::test::TempHome;

TEST(DatabaseUrl, ReadsTheOfficeAddressAndRefusesOthers)
{
    struct Case
    {
        const char* text;
        bool valid;
        const char *user, *password, *host;
        int port;
        const char* database;
    };
    const Case cases[] = {
        { "postgresql://clerk:s3cret@db.office:6543/bills", true, "clerk", "s3cret", "db.office",
            6543, "bills" },
        { "postgresql://clerk@10.0.0.5/bills", true, "clerk", "", "10.0.0.5", 5432, "bills" },
        { "postgres://clerk:p%40ss@db/bills", true, "clerk", "p@ss", "db", 5432, "bills" },
        { "postgresql://clerk:pw@x/bills?host=/run/postgresql", true, "clerk", "pw",
            "/run/postgresql", 5432, "bills" },
        { "mysql://clerk:pw@db/bills", false, "", "", "", 0, "" },
        { "postgresql://clerk:pw@db/", false, "", "", "", 0, "" },
        { "postgresql:///bills", false, "", "", "", 0, "" },
        { "/home/clerk/EPData.ini", false, "", "", "", 0, "" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        QString error;
        const auto url = DatabaseUrl::parse(QString::fromUtf8(c.text), &error);
        ASSERT_EQ(url.has_value(), c.valid) << error.toStdString();
        if (!c.valid) {
            EXPECT_TRUE(error.startsWith(QStringLiteral("数据库地址无效"))) << error.toStdString();
            continue;
        }
        EXPECT_EQ(url->user, QString::fromUtf8(c.user));
        EXPECT_EQ(url->password, QString::fromUtf8(c.password));
        EXPECT_EQ(url->host, QString::fromUtf8(c.host));
        EXPECT_EQ(url->port, c.port);
        EXPECT_EQ(url->databaseName, QString::fromUtf8(c.database));
        EXPECT_FALSE(c.password[0] && url->display().contains(QString::fromUtf8(c.password)));
    }
}

TEST(DatabaseUrl, EnvironmentWinsOverConfigIniAndNeitherMeansTheFile)
{
    pennock::test::DatabaseEnvGuard env;
    qunsetenv("PENNOCK_DATABASE");
    TempHome home;
    qunsetenv("PENNOCK_DATABASE");
    const ProgramFolder folder(home.path());
    EXPECT_EQ(configuredDatabaseUrl(folder), QString());
    EXPECT_EQ(openMainDatabase(folder)->engine(), Engine::Sqlite);

    // Sections and keys in any letter case, as the product's INI files are read.
    home.write(QStringLiteral("Config.ini"),
        "[Main]\r\nx=1\r\n[DATABASE]\r\nurl = postgresql://a:b@office/bills\r\n");
    EXPECT_EQ(configuredDatabaseUrl(folder), QStringLiteral("postgresql://a:b@office/bills"));
    EXPECT_EQ(openMainDatabase(folder)->engine(), Engine::Postgres);

    qputenv("PENNOCK_DATABASE", "postgresql://c:d@other/books");
    EXPECT_EQ(configuredDatabaseUrl(folder), QStringLiteral("postgresql://c:d@other/books"));

    qputenv("PENNOCK_DATABASE", "sqlite:EPData.ini");
    try {
        openMainDatabase(folder);
        ADD_FAILURE() << "a bad address must not fall back to the file";
    } catch (const DbError& e) {
        EXPECT_TRUE(e.message().contains(QStringLiteral("sqlite:EPData.ini"))) << e.what();
    }
}

TEST(SqlDialect, ServerReadsTheProgramsStatementsWithFoldedNames)
{
    const SqlDialect server(Engine::Postgres);
    const SqlDialect file(Engine::Sqlite);
    const std::pair<const char*, const char*> cases[] = {
        { R"(select "金额" from "DataZPTable" where "流水号"=?)",
            R"(select "金额" from "datazptable" where "流水号"=?)" },
        // Literals keep their letters, quotes and doubled quotes.
        { R"(select * from CKTypeTable where TypeName='A "B" ''C''')",
            R"(select * from CKTypeTable where TypeName='A "B" ''C''')" },
        { R"(select sum(money("金额")) from "DataZPTable" where money("金额")>=money(?))",
            R"(select sum(pennock_money("金额")) from "datazptable" where pennock_money("金额")>=pennock_money(?))" },
        // Only the call is renamed: a column or a text named money is not.
        { R"(select money, "money" from t where a='money(')",
            R"(select money, "money" from t where a='money(')" },
        { R"(select val(x), ucase(y), len(z) from "CKControl")",
            R"(select val(x), ucase(y), len(z) from "ckcontrol")" },
        // Text is case-blind there already; a literal or a longer word keeps its letters.
        { R"(where a=b collate nocase and c=? COLLATE  NoCase)", R"(where a=b  and c=? )" },
        { R"(where a='x collate nocase' collate nocasex)",
            R"(where a='x collate nocase' collate nocasex)" },
        // The plus that keeps SQLite off an index; a sum keeps its plus.
        { R"(where a like ? order by +全称 DESC)", R"(where a like ? order by 全称 DESC)" },
        { R"(select a+b from t ORDER  BY  + a, b+1)", R"(select a+b from t ORDER  BY   a, b+1)" },
    };
    for (const auto& [in, out] : cases) {
        EXPECT_EQ(server.statement(QString::fromUtf8(in)), QString::fromUtf8(out));
        EXPECT_EQ(file.statement(QString::fromUtf8(in)), QString::fromUtf8(in));
    }
    EXPECT_EQ(file.begin(), QStringLiteral("BEGIN IMMEDIATE"));
    EXPECT_EQ(server.begin(), QStringLiteral("BEGIN"));
    EXPECT_EQ(server.columnType(QStringLiteral("INTEGER PRIMARY KEY AUTOINCREMENT")),
        QStringLiteral("INTEGER GENERATED BY DEFAULT AS IDENTITY PRIMARY KEY"));
    EXPECT_EQ(server.columnType(QStringLiteral("DATETIME")), QStringLiteral("TIMESTAMP"));
    EXPECT_EQ(server.columnType(QStringLiteral("TEXT COLLATE NOCASE")), QStringLiteral("CITEXT"));
    EXPECT_EQ(server.columnType(QStringLiteral("INTEGER DEFAULT 0")),
        QStringLiteral("INTEGER DEFAULT 0"));
}

TEST(ServerDatabase, AServerThatDoesNotAnswerIsReportedAndNoFileIsMade)
{
    pennock::test::DatabaseEnvGuard env;
    TempHome home;
    // Nothing listens on port 1; the password must not reach the message.
    qputenv("PENNOCK_DATABASE", "postgresql://clerk:hidden-pw@127.0.0.1:1/bills");
    const ProgramFolder folder(home.path());
    try {
        ensureSeededInstallation(folder);
        ADD_FAILURE() << "installation on an unreachable server succeeded";
    } catch (const InstallError& e) {
        EXPECT_TRUE(e.message().startsWith(
            QStringLiteral("无法连接数据库服务器 postgresql://clerk@127.0.0.1:1/bills")))
            << e.what();
        EXPECT_FALSE(e.message().contains(QStringLiteral("hidden-pw")));
    }
    EXPECT_FALSE(QFileInfo::exists(folder.databasePath()));
}

TEST(ServerDatabase, AWrongPasswordIsReportedAsARefusedLogin)
{
    REQUIRE_SERVER();
    pennock::test::DatabaseEnvGuard env;
    TempHome home;
    QUrl url(home.databaseUrl());
    url.setPassword(QStringLiteral("wrong"));
    Database db(*DatabaseUrl::parse(url.toString()));
    try {
        db.connection();
        ADD_FAILURE() << "a wrong password was accepted";
    } catch (const DbError& e) {
        EXPECT_TRUE(e.message().startsWith(QStringLiteral("数据库服务器拒绝登录"))) << e.what();
    }
}

TEST(ServerDatabase, InstallationSeedsTheServerLikeTheFileAndKeepsItsDataOnTheNextStart)
{
    REQUIRE_SERVER();
    pennock::test::DatabaseEnvGuard env;
    TempHome fileHome;
    qunsetenv("PENNOCK_DATABASE");
    ensureSeededInstallation(ProgramFolder(fileHome.path()));
    Database file(ProgramFolder(fileHome.path()).databasePath());

    TempHome home;
    const ProgramFolder folder(home.path());
    ensureSeededInstallation(folder);
    EXPECT_FALSE(QFileInfo::exists(folder.databasePath()));
    const auto server = openMainDatabase(folder);
    ASSERT_EQ(server->engine(), Engine::Postgres);
    for (const char* table :
        { "CKTypeTable", "CKControl", "NameDict", "DMTable", "DMTable2", "coins" }) {
        const QString sql
            = QStringLiteral("select count(*) from ") + Database::quoted(QString::fromUtf8(table));
        const int rows = server->scalar(sql).toInt();
        EXPECT_GT(rows, 0) << table;
        EXPECT_EQ(rows, file.scalar(sql).toInt()) << table;
    }
    server->execute(QStringLiteral("insert into coins (币种, 缩写, 顺序) values (?, ?, ?)"),
        { QStringLiteral("测试币"), QStringLiteral("TST"), 99 });
    server->close();
    ensureSeededInstallation(folder);
    EXPECT_EQ(openMainDatabase(folder)
                  ->scalar(QStringLiteral("select count(*) from coins where 缩写=?"),
                      { QStringLiteral("tst") })
                  .toInt(),
        1)
        << "a second start seeded again or lost the row (text compares without letter case)";
}

TEST(ServerDatabase, HelperFunctionsAnswerAsOnTheFile)
{
    REQUIRE_SERVER();
    pennock::test::DatabaseEnvGuard env;
    TempHome fileHome;
    qunsetenv("PENNOCK_DATABASE");
    ensureInstallation(ProgramFolder(fileHome.path()));
    Database file(ProgramFolder(fileHome.path()).databasePath());
    TempHome home;
    ensureInstallation(ProgramFolder(home.path()));
    const auto server = openMainDatabase(ProgramFolder(home.path()));
    const char* exprs[] = {
        "val('12.5abc')",
        "val(' -3')",
        "val('abc')",
        "val('')",
        "val('+7')",
        "val('.5x')",
        "case when val(null) is null then 1 else 0 end",
        "money('￥1,234.50')",
        "money('USD100.00')",
        "money('-12')",
        "money('')",
        "ucase('abc')",
        "lcase('ABC')",
        "len('金额ab')",
        "case when len(null) is null then 1 else 0 end",
        "case when cdate('2024/1/5 8:30') = cdate('2024-01-05 08:30:00') then 1 else 0 end",
        "case when cdate('2024-02-30') is null then 1 else 0 end",
    };
    for (const char* expr : exprs) {
        const QString sql = QStringLiteral("select ") + QString::fromUtf8(expr);
        const QVariant a = file.scalar(sql);
        const QVariant b = server->scalar(sql);
        EXPECT_EQ(a.toString(), b.toString()) << expr;
    }
}

TEST(ServerDatabase, ATransactionInsideAnotherIsASavepoint)
{
    REQUIRE_SERVER();
    pennock::test::DatabaseEnvGuard env;
    TempHome home;
    ensureInstallation(ProgramFolder(home.path()));
    const auto url = DatabaseUrl::parse(home.databaseUrl());
    ASSERT_TRUE(url);
    Database db(*url);
    const auto insert = [&db] {
        db.insert(QStringLiteral("insert into \"DataZPTable\" (\"金额\") values ('1')"), {},
            QStringLiteral("流水号"));
    };
    const auto count
        = [&db] { return db.scalar(QStringLiteral("select count(*) from DataZPTable")).toInt(); };
    {
        Transaction outer(db);
        insert();
        {
            Transaction dropped(db);
            insert();
            EXPECT_THROW(db.execute(QStringLiteral("insert into NoSuchTable values (1)")), DbError);
        }
        {
            Transaction inner(db);
            insert();
            inner.commit();
        }
        EXPECT_EQ(count(), 2) << "a failed savepoint leaves the outer transaction usable";
        outer.commit();
    }
    EXPECT_EQ(count(), 2);
}

TEST(ServerDatabase, TwoClerksSavingAtOnceGetTheirOwnKeysAndSeeEachOther)
{
    REQUIRE_SERVER();
    pennock::test::DatabaseEnvGuard env;
    TempHome home;
    ensureInstallation(ProgramFolder(home.path()));
    const auto url = DatabaseUrl::parse(home.databaseUrl());
    ASSERT_TRUE(url);
    Database clerkA(*url);
    Database clerkB(*url);
    const QString insert
        = QStringLiteral("insert into \"DataZPTable\" (\"金额\", \"出票日期\") values (?, ?)");
    Transaction txA(clerkA);
    const int keyA = clerkA
                         .insert(insert, { QStringLiteral("100.00"), QDate(2024, 3, 1) },
                             QStringLiteral("流水号"))
                         .toInt();
    {
        Transaction txB(clerkB);
        const int keyB = clerkB
                             .insert(insert, { QStringLiteral("200.00"), QDate(2024, 3, 2) },
                                 QStringLiteral("流水号"))
                             .toInt();
        txB.commit();
        EXPECT_GT(keyB, 0);
        EXPECT_NE(keyA, keyB);
    }
    txA.commit();
    EXPECT_GT(keyA, 0);
    for (Database* db : { &clerkA, &clerkB }) {
        EXPECT_EQ(db->scalar(QStringLiteral("select count(*) from DataZPTable")).toInt(), 2);
        EXPECT_DOUBLE_EQ(db->scalar(QStringLiteral("select sum(money(金额)) from DataZPTable where "
                                                   "出票日期>=? and 出票日期<?"),
                               { QStringLiteral("2024-03-01"), QStringLiteral("2024-03-03") })
                             .toDouble(),
            300.0);
    }
}

TEST(ServerDatabase, CommandLineInitCreatesAndSeedsAnEmptyServerDatabase)
{
    REQUIRE_SERVER();
    pennock::test::DatabaseEnvGuard env;
    TempHome home;
    const QString url = home.makeServerDatabase();
    const auto display = DatabaseUrl::parse(url)->display();
    const auto run = pennock::test::runCliProcess({ QStringLiteral("init"),
        QStringLiteral("--home"), home.path(), QStringLiteral("--database"), url });
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    EXPECT_EQ(run.out, QStringLiteral("server database ready: %1\n").arg(display));
    Database db(*DatabaseUrl::parse(url));
    EXPECT_GT(db.scalar(QStringLiteral("select count(*) from CKTypeTable")).toInt(), 0);
    EXPECT_EQ(db.scalar(QStringLiteral("select val('3x')")).toDouble(), 3.0);

    const auto bad = pennock::test::runCliProcess(
        { QStringLiteral("init"), QStringLiteral("--home"), home.path(),
            QStringLiteral("--database"), QStringLiteral("postgresql://x:y@127.0.0.1:1/none") });
    EXPECT_EQ(bad.exitCode, 2);
    EXPECT_TRUE(bad.err.contains(QStringLiteral("无法连接数据库服务器"))) << bad.err.toStdString();
}
