#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

namespace pennock::test {

/// A fresh program folder in a temporary directory, removed afterwards. When
/// PENNOCK_TEST_DATABASE names a server ("postgresql://user:password@host:port/admin-db"), the
/// folder's main database is a fresh database made there for it (through PENNOCK_DATABASE,
/// which the command-line programs started by the test inherit), dropped afterwards.
class TempHome
{
public:
    TempHome();
    ~TempHome();
    TempHome(const TempHome&) = delete;
    TempHome& operator=(const TempHome&) = delete;
    QString path() const { return mDir.path(); }
    /// The server database of this folder; empty on the embedded file.
    QString databaseUrl() const { return mDatabaseUrl; }
    /// A fresh database on the test server, dropped with this folder; empty without a server.
    QString makeServerDatabase();
    QString file(const QString& relative) const { return mDir.filePath(relative); }
    /// Writes raw bytes to a file below the folder, creating folders.
    void write(const QString& relative, const QByteArray& bytes) const;

private:
    QTemporaryDir mDir;
    QString mDatabaseUrl;
    QStringList mServerDatabases;
};

/// Keeps the process's PENNOCK_DATABASE as it was, whatever the test sets.
struct DatabaseEnvGuard
{
    QByteArray saved = qgetenv("PENNOCK_DATABASE");
    bool had = qEnvironmentVariableIsSet("PENNOCK_DATABASE");
    ~DatabaseEnvGuard()
    {
        had ? qputenv("PENNOCK_DATABASE", saved) : qunsetenv("PENNOCK_DATABASE");
    }
};

} // namespace pennock::test

// Tests on the office server run under the private cluster of the test fixture only.
#define REQUIRE_SERVER()                                                                           \
    if (qEnvironmentVariableIsEmpty("PENNOCK_TEST_DATABASE"))                                      \
    GTEST_SKIP() << "no test server (PENNOCK_TEST_DATABASE)"
