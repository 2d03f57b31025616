-- RUBRICA.MDB: the address book and the start-up password.
-- Types are read by the data-control layer: DATETIME fields hold
-- "yyyy-MM-dd HH:mm:ss", YESNO fields 0 or 1, TEXT(n) at most n characters.
-- Text compares and sorts without regard to case, as the Jet engine does.

-- One row per contact. ID is the counter key: given by the engine, never
-- reused (AUTOINCREMENT), never written by the program.
CREATE TABLE DESTINATARI (
    ID INTEGER PRIMARY KEY AUTOINCREMENT,
    COGNOMENOME TEXT(50) COLLATE NOCASE,
    SOCIETA TEXT(50) COLLATE NOCASE,
    INDIRIZZO TEXT(50) COLLATE NOCASE,
    CAP TEXT(50) COLLATE NOCASE,
    LOCALITA TEXT(50) COLLATE NOCASE,
    PROVINCIA TEXT(2) COLLATE NOCASE,
    CELLULARE TEXT(50) COLLATE NOCASE,
    CONIUGE TEXT(50) COLLATE NOCASE,
    ID_CAT INTEGER,
    CATEGORIA TEXT(30) COLLATE NOCASE,
    TITOLO TEXT(50) COLLATE NOCASE,
    ID_PRO1 INTEGER,
    ID_INT INTEGER,
    DTNASCITA DATETIME,
    ANNIVERSARIO DATETIME,
    SESSO INTEGER,
    ID_STATO INTEGER,
    COMPFAM INTEGER,
    BAMBINI YESNO NOT NULL DEFAULT 0,
    SOSPESO YESNO NOT NULL DEFAULT 0
);

-- The address-book pane's order (CATEGORIA, COGNOMENOME).
CREATE INDEX DESTINATARI_CATEGORIA ON DESTINATARI (CATEGORIA, COGNOMENOME);
-- The compose window's list (SOSPESO=0 ORDER BY COGNOMENOME).
CREATE INDEX DESTINATARI_SOSPESO ON DESTINATARI (SOSPESO, COGNOMENOME);
-- A category expanded into its contacts (ID_CAT=n AND SOSPESO=0).
CREATE INDEX DESTINATARI_ID_CAT ON DESTINATARI (ID_CAT);

-- The three lookup lists (TIPO 1 categories, 2 professions, 3 sectors).
CREATE TABLE TABELLA (
    ID INTEGER PRIMARY KEY AUTOINCREMENT,
    DESCRIZIONE TEXT(255) COLLATE NOCASE,
    TIPO INTEGER
);

-- Each list is read by TIPO ordered by DESCRIZIONE.
CREATE INDEX TABELLA_TIPO ON TABELLA (TIPO, DESCRIZIONE);

-- The start-up password, in the first row only; may be empty.
CREATE TABLE utenti (
    PASSWORD TEXT(255)
);
