#pragma once

#include <QString>

#include <optional>

namespace pennock::core {

class ProgramFolder;

/// Where a shared office database lives: "postgresql://user:password@host:port/dbname".
struct DatabaseUrl
{
    QString user;
    QString password;
    QString host; ///< a name, an address, or the folder of a unix socket
    int port = 5432;
    QString databaseName;

    /// Reads the address; std::nullopt with `error` set when it is not a PostgreSQL address.
    static std::optional<DatabaseUrl> parse(const QString& text, QString* error = nullptr);
    /// The address without its password, for messages.
    QString display() const;
};

/// The shared database this installation uses: PENNOCK_DATABASE, else "Config.ini"
/// [Database] Url; empty when neither is set (the embedded file).
QString configuredDatabaseUrl(const ProgramFolder& folder);

/// Whether the installation has a main database to work on: a configured server, or the file.
bool hasMainDatabase(const ProgramFolder& folder);

} // namespace pennock::core
