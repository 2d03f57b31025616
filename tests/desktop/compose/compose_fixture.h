/*
 * Prepares the data and helpers shared by the compose tests. SetUp() fills the address book that
 * the base fixture provides; tests then work on it through the model or the window and check the
 * outcome in the lists, the MESSAGGI table, the sender file and the recorded message boxes.
 */
#pragma once

#include "desktop/compila.h"
#include "tests/address_book/address_book_fixture.h"

#include <QFile>

// Both databases from the schema, the shared state as the main window's load
// leaves it, and a small address book: two categories (one without active
// contacts with a number), active, suspended and numberless contacts.
class ComposeFixture : public AddressBookFixture {
protected:
    // The base must run first: the inserts need its address book database.
    void SetUp() override {
        AddressBookFixture::SetUp();
        exec(rubricaPath, "INSERT INTO TABELLA (ID, DESCRIZIONE, TIPO) VALUES "
                          "(1, 'Fornitori', 1), (2, 'Clienti', 1), (3, '  ', 1), (4, 'Avvocato', 2)");
        exec(rubricaPath, "INSERT INTO DESTINATARI (COGNOMENOME, CELLULARE, ID_CAT, SOSPESO) VALUES "
                          "('Rossi Mario', '+39333111', 2, 0), ('Bianchi Eva', '+39333222', 2, 0), "
                          "('Verdi Ugo', '+39333333', NULL, 0), ('Neri Sospeso', '+39333444', 2, 1), "
                          "('Senza Numero', '  ', 2, 0), ('Gialli Fornitore', '+39333555', 1, 1)");
    }
    // Marks categories with a leading "#", so they cannot be mistaken for contacts of the same
    // name.
    QStringList rubNames(const desktop::Compila& c) const {
        QStringList out;
        for (const desktop::ComposeRow& r : c.rub())
            out << (r.category ? "#" + r.name : r.name);
        return out;
    }
    QStringList destKeys(const desktop::Compila& c) const {
        QStringList out;
        for (const desktop::ComposeRow& r : c.dest())
            out << r.key;
        return out;
    }
    // The index holds only until the list changes. A missing name records a failure and gives -1.
    int rubIndex(const desktop::Compila& c, const QString& name) const {
        for (size_t i = 0; i < c.rub().size(); ++i)
            if (c.rub()[i].name == name)
                return int(i);
        ADD_FAILURE() << "no row " << name.toStdString();
        return -1;
    }
    // A file that cannot be opened reads as empty.
    static QByteArray readBytes(const QString& path) {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    // Replaces the earlier content.
    static void writeBytes(const QString& path, const QByteArray& bytes) {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    // The condition goes into the SQL as it stands; without one, all rows count.
    qint64 messages(const QString& where = QString()) {
        return scalar(dbsmsPath,
                      "SELECT COUNT(*) FROM MESSAGGI" + (where.isEmpty() ? "" : " WHERE " + where));
    }
    QString mittenti() const { return dir.file("MITTENTI.DAT"); }
    // GoogleTest builds a new fixture for each test, so the count starts at zero.
    forms::ScriptedBoxes boxes;
};
