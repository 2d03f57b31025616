#pragma once

#include <QStringTokenizer>
#include <QStringView>

namespace orvanta {

// The first N fields of a reply record and how many it has in all: the
// readers look at a fixed few and count the rest, without a list of the
// fields or a copy of their text.
template <qsizetype N> struct LeadingFields {
    QStringView at[N];
    qsizetype count = 0;
};

template <qsizetype N> LeadingFields<N> leadingFields(QStringView record, QChar separator) {
    LeadingFields<N> fields;
    for (const QStringView field : qTokenize(record, separator)) {
        if (fields.count < N)
            fields.at[fields.count] = field;
        ++fields.count;
    }
    return fields;
}

} // namespace orvanta
