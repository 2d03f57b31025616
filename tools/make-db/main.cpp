// make-db SCHEMA.sql OUTPUT: makes an empty database file from a schema.
// The file is built under a temporary name and renamed into place, so an
// interrupted build never leaves a half-made database beside the program.
#include "platform/jet/jet_error.h"
#include "platform/jet/sqlite_handle.h"

#include "tools/tool_options.h"

#include <QCoreApplication>
#include <QFile>

#include <cstdio>

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Makes an empty database file from a schema."));
    parser.addPositionalArgument(QStringLiteral("SCHEMA.sql"), QStringLiteral("the schema to run"));
    parser.addPositionalArgument(QStringLiteral("OUTPUT"), QStringLiteral("the database file to make"));
    parseToolOptions(parser, app.arguments());
    // Wrong usage ends with status 2, a failed build with status 1.
    if (parser.positionalArguments().size() != 2) {
        std::fprintf(stderr, "usage: make-db SCHEMA.sql OUTPUT\n");
        return 2;
    }
    const QString schemaPath = parser.positionalArguments().at(0);
    const QString outPath = parser.positionalArguments().at(1);
    QFile schema(schemaPath);
    if (!schema.open(QIODevice::ReadOnly)) {
        qCCritical(lcTools).noquote() << "make-db: cannot read" << schemaPath;
        return 1;
    }
    const QString sql = QString::fromUtf8(schema.readAll());
    // The suffix keeps the temporary file in the output's own folder, so the rename stays within
    // one file system: data.db is built as data.db.part.
    const QString tmpPath = outPath + QStringLiteral(".part");
    // An interrupted run may have left its partial file, and the build must start from nothing.
    QFile::remove(tmpPath);
    try {
        {
            // The inner scope ends the connection's life before the file is renamed.
            jet::Connection db = jet::Connection::create(tmpPath);
            // One transaction wraps the whole schema. The semicolon before COMMIT closes a last
            // statement that lacks its own.
            db.exec(QStringLiteral("BEGIN;") + sql + QStringLiteral(";COMMIT;"));
        }
        // QFile::rename refuses to replace an existing file, so the old output has to go first.
        // This happens only after the schema has run, so a faulty schema leaves an earlier
        // database untouched.
        QFile::remove(outPath);
        if (!QFile::rename(tmpPath, outPath)) {
            qCCritical(lcTools).noquote() << "make-db: cannot write" << outPath;
            QFile::remove(tmpPath);
            return 1;
        }
    } catch (const jet::JetError& e) {
        qCCritical(lcTools).noquote() << "make-db:" << schemaPath + u':' << e.what();
        QFile::remove(tmpPath);
        return 1;
    }
    return 0;
}
