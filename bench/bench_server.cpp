// The office server: a million saved cheques searched with a date range and amount bounds and
// summed, beside psql running the same two statements; one bill saved. The private cluster of
// the tests (scripts/pg-test.sh) is started here and stopped at the end; without PostgreSQL the
// benchmarks are skipped with the reason.
#include "bills/BankKinds.h"
#include "bills/BillStore.h"
#include "history/HistoryKind.h"
#include "history/HistorySearch.h"
#include "platform/Prompter.h"
#include "printing/Services.h"
#include "store/Database.h"
#include "store/DatabaseUrl.h"
#include "store/ProgramFolder.h"
#include "templates/Seed.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QProcess>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <memory>

namespace {

using namespace pennock;

constexpr int kBills = 1000000;

// The cluster, the seeded installation on it and the million cheques, made once.
struct Server
{
    Server()
    {
        // pg-test.sh accepts only a folder of its own name.
        const QString base = QDir::tempPath() + QStringLiteral("/pennock-pg-bench-")
            + QString::number(QCoreApplication::applicationPid());
        clusterDir = base;
        port = 20000 + int(QCoreApplication::applicationPid() % 20000);
        QProcess start;
        start.start(QStringLiteral("bash"),
            { QStringLiteral(PENNOCK_PG_SCRIPT), QStringLiteral("start"), clusterDir,
                QString::number(port) });
        if (!start.waitForFinished(120000) || start.exitCode() != 0) {
            error = QStringLiteral("no PostgreSQL cluster: ")
                + QString::fromUtf8(start.readAllStandardError()).trimmed();
            return;
        }
        started = true;
        const QString admin
            = QStringLiteral("postgresql://pennock:pennock@127.0.0.1:%1/postgres").arg(port);
        {
            core::Database postgres(*core::DatabaseUrl::parse(admin));
            postgres.execute(QStringLiteral("create database pennock_bench"));
        }
        url = QStringLiteral("postgresql://pennock:pennock@127.0.0.1:%1/pennock_bench").arg(port);
        qputenv("PENNOCK_DATABASE", url.toUtf8());
        core::ensureSeededInstallation(core::ProgramFolder(home.path()));
        core::Database db(*core::DatabaseUrl::parse(url));
        db.execute(QStringLiteral(
            "insert into DataZPTable (模板种类, 票据编号, 票据状态, 金额, 出票日期, 收款人全称) "
            "select '工商银行2010版', lpad(i::text, 8, '0'), '已用', "
            "(i % 100000)::text || '.' || lpad((i % 100)::text, 2, '0'), "
            "timestamp '2020-01-01 10:00:00' + (i % 2000) * interval '1 day', "
            "'收款人' || (i % 1000) from generate_series(1, %1) i")
                       .arg(kBills));
        db.execute(QStringLiteral("analyze"));
    }
    ~Server()
    {
        if (!started)
            return;
        QProcess stop;
        stop.start(QStringLiteral("bash"),
            { QStringLiteral(PENNOCK_PG_SCRIPT), QStringLiteral("stop"), clusterDir,
                QString::number(port) });
        stop.waitForFinished(60000);
    }
    QString clusterDir;
    int port = 0;
    bool started = false;
    QString error;
    QString url;
    QTemporaryDir home;
    core::ConsolePrompter prompter;
};

std::unique_ptr<Server> gServer;

Server& server()
{
    if (!gServer)
        gServer = std::make_unique<Server>();
    return *gServer;
}

core::HistoryCriteria criteria()
{
    core::HistoryCriteria c;
    c.from = QDate(2021, 1, 1);
    c.to = QDate(2021, 12, 31);
    c.amountFrom = QStringLiteral("100");
    c.amountTo = QStringLiteral("50000");
    return c;
}

// A statement with its bound values written in, as psql is given it.
QString literal(const core::SqlDialect& dialect, const QString& sql, const QVariantList& values)
{
    const QString text = dialect.statement(sql);
    QString out;
    qsizetype next = 0;
    bool inLiteral = false;
    for (const QChar c : text) {
        if (c == u'\'')
            inLiteral = !inLiteral;
        if (c != u'?' || inLiteral) {
            out += c;
            continue;
        }
        const QVariant v = values.value(next++);
        QString value = v.typeId() == QMetaType::QDateTime
            ? core::Database::dateTimeText(v.toDateTime())
            : v.toString();
        out += QLatin1Char('\'') + value.replace(QLatin1Char('\''), QStringLiteral("''"))
            + QLatin1Char('\'');
    }
    return out;
}

// The history window's search on the server: every row of the result read, then the sum.
void BM_ServerSearchAndSum(benchmark::State& state)
{
    Server& s = server();
    if (!s.started) {
        state.SkipWithError(s.error.toStdString().c_str());
        return;
    }
    core::Services services(s.home.path(), s.prompter);
    core::HistorySearch search(services.db(), *core::findHistoryKind(QStringLiteral("支票")));
    int rows = 0;
    double sum = 0;
    for (auto _ : state) {
        const core::HistoryStatement st = search.build(criteria());
        QSqlQuery q = services.db().exec(st.sql, st.values);
        rows = 0;
        while (q.next())
            ++rows;
        sum = search.sum(st).value_or(0);
    }
    state.counters["rows"] = rows;
    state.counters["sum"] = sum;
}
BENCHMARK(BM_ServerSearchAndSum)->Unit(benchmark::kMillisecond)->Iterations(5);

// The same two statements, values written in, run by psql (unaligned rows, no headings) with
// its output dropped.
void BM_PsqlSameStatements(benchmark::State& state)
{
    Server& s = server();
    if (!s.started) {
        state.SkipWithError(s.error.toStdString().c_str());
        return;
    }
    core::Services services(s.home.path(), s.prompter);
    core::HistorySearch search(services.db(), *core::findHistoryKind(QStringLiteral("支票")));
    const core::HistoryStatement st = search.build(criteria());
    const core::SqlDialect& dialect = services.db().dialect();
    const QString sql = literal(dialect, st.sql, st.values) + QStringLiteral(";\n")
        + literal(dialect, st.sumSql, st.sumValues) + QStringLiteral(";\n");
    {
        // The rows psql finds, to be read beside the program's.
        QProcess count;
        count.start(QStringLiteral("psql"),
            { QStringLiteral("-X"), QStringLiteral("-A"), QStringLiteral("-t"), s.url,
                QStringLiteral("-c"),
                QStringLiteral("select count(*) from (%1) t")
                    .arg(literal(dialect, st.sql, st.values)) });
        count.waitForFinished(120000);
        state.counters["rows"] = count.readAllStandardOutput().trimmed().toDouble();
    }
    for (auto _ : state) {
        QProcess psql;
        psql.setStandardOutputFile(QProcess::nullDevice());
        psql.start(QStringLiteral("psql"),
            { QStringLiteral("-X"), QStringLiteral("-q"), QStringLiteral("-A"),
                QStringLiteral("-t"), QStringLiteral("-v"), QStringLiteral("ON_ERROR_STOP=1"),
                s.url, QStringLiteral("-c"), sql });
        if (!psql.waitForFinished(120000) || psql.exitCode() != 0) {
            state.SkipWithError(("psql failed: " + psql.readAllStandardError()).constData());
            break;
        }
    }
}
BENCHMARK(BM_PsqlSameStatements)->Unit(benchmark::kMillisecond)->Iterations(5);

// One cheque saved as the form saves it: one transaction, one row.
void BM_ServerSaveOneBill(benchmark::State& state)
{
    Server& s = server();
    if (!s.started) {
        state.SkipWithError(s.error.toStdString().c_str());
        return;
    }
    core::Services services(s.home.path(), s.prompter);
    core::BillStore store(services.db(), core::chequeKind());
    const core::BillStore::Values values { { QStringLiteral("模板种类"),
                                               QStringLiteral("工商银行2010版") },
        { QStringLiteral("票据状态"), QStringLiteral("已用") },
        { QStringLiteral("收款人全称"), QStringLiteral("上海浦江机电设备有限公司") },
        { QStringLiteral("金额"), QStringLiteral("1234.56") },
        { QStringLiteral("币种"), QStringLiteral("人民币") },
        { QStringLiteral("出票日期"), QDateTime::currentDateTime() } };
    store.save(-1, values); // the connection is open before timing
    for (auto _ : state)
        benchmark::DoNotOptimize(store.save(-1, values).serial);
}
BENCHMARK(BM_ServerSaveOneBill)->Unit(benchmark::kMillisecond)->Iterations(200);

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    gServer.reset(); // the cluster stops while the application still runs
    return 0;
}
