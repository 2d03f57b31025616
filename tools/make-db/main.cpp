// make-db SCHEMA.sql OUTPUT: makes an empty database file from a schema.
// The file is built under a temporary name and renamed into place, so an
// interrupted build never leaves a half-made database beside the program.
#include "platform/jet/jet_error.h"
#include "platform/jet/sqlite_handle.h"

#include <QFile>
#include <QFileInfo>
#include <QTextStream>

#include <cstdio>

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: make-db SCHEMA.sql OUTPUT\n");
        return 2;
    }
    const QString schemaPath = QString::fromLocal8Bit(argv[1]);
    const QString outPath = QString::fromLocal8Bit(argv[2]);
    QFile schema(schemaPath);
    if (!schema.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "make-db: cannot read %s\n", argv[1]);
        return 1;
    }
    const QString sql = QString::fromUtf8(schema.readAll());
    const QString tmpPath = outPath + QStringLiteral(".part");
    QFile::remove(tmpPath);
    try {
        {
            jet::Connection db = jet::Connection::create(tmpPath);
            db.exec(QStringLiteral("BEGIN;") + sql + QStringLiteral(";COMMIT;"));
        }
        QFile::remove(outPath);
        if (!QFile::rename(tmpPath, outPath)) {
            std::fprintf(stderr, "make-db: cannot write %s\n", argv[2]);
            QFile::remove(tmpPath);
            return 1;
        }
    } catch (const jet::JetError& e) {
        std::fprintf(stderr, "make-db: %s: %s\n", argv[1], e.what());
        QFile::remove(tmpPath);
        return 1;
    }
    return 0;
}
