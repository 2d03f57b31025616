#pragma once

#include "platform/jet/data_control.h"

#include <QString>

// The lookup-list editor's logic: the entries of one list of TABELLA (the
// list TIPO_TAB names) in a data control a grid shows, with adding and
// deleting. Every change is stored at once.
namespace address_book {

class TabelleEditor {
public:
    // The load handler: reads TIPO_TAB, CONNECT_DB and PATH_RUBRICA. A
    // database that cannot be read reaches the caller as JetError.
    void load();

    // "Categorie", "Professione", "Settori d'interesse"; "Categoria" for a
    // list number the editor does not know.
    QString labelCaption() const;

    // "Aggiungi all'elenco": a blank text adds nothing; otherwise one entry
    // with the text as typed. A text the database refuses is reported in a
    // box and adds nothing. True when an entry was added.
    bool aggiungi(const QString& description);

    // "Elimina dall'elenco": asks, then deletes the current entry; errors
    // (an empty list) are ignored.
    void elimina();

    // The list whose card loader runs when the editor closes (1..3), or 0.
    int closingList() const;

    int tipo() const { return tipo_; }
    jet::DataControl& data1() { return data1_; }

private:
    int tipo_ = 0;
    jet::DataControl data1_;
};

} // namespace address_book
