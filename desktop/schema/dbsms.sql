-- DBSMS.MDB: the messages and the settings.
-- Types are read by the data-control layer: DATETIME fields hold
-- "yyyy-MM-dd HH:mm:ss", YESNO fields 0 or 1, TEXT(n) at most n characters.
-- Text compares and sorts without regard to case, as the Jet engine does.

-- One row per recipient of a message. No key of its own: the record sets key
-- it by row id.
CREATE TABLE MESSAGGI (
    DATA DATETIME,
    DESTINATARIO TEXT(255) COLLATE NOCASE,
    CELLULARE TEXT(50) COLLATE NOCASE,
    TESTO TEXT(255) COLLATE NOCASE,
    MITTENTE TEXT(50) COLLATE NOCASE,
    TIPO INTEGER,
    TIPOINVIO INTEGER,
    DATAINVIO DATETIME,
    NOTIFICA INTEGER,
    STATO TEXT(50) COLLATE NOCASE,
    IDINVIO TEXT(255) COLLATE NOCASE,
    ERRINVIO INTEGER
);

-- The folder lists (TIPO=n ORDER BY DATA DESC) and the folder counts.
CREATE INDEX MESSAGGI_TIPO_DATA ON MESSAGGI (TIPO, DATA);
-- The delivery-state refresh (TIPO=2 AND NOTIFICA<>1).
CREATE INDEX MESSAGGI_TIPO_NOTIFICA ON MESSAGGI (TIPO, NOTIFICA);

-- The settings, in the first row only; may be empty.
CREATE TABLE SETUP (
    MITTENTE YESNO NOT NULL DEFAULT 0,
    RICERCA YESNO NOT NULL DEFAULT 0,
    ATTIVA YESNO NOT NULL DEFAULT 0,
    FIRMA TEXT(255) COLLATE NOCASE
);
