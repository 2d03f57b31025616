#include "desktop/parametri.h"

#include "common/module1.h"
#include "platform/jet/jet_error.h"
#include "platform/jet/jet_value.h"
#include "platform/vbrt/errors.h"

namespace desktop {

namespace {

using jet::isTrue;
using vbrt::ignoringErrors;

} // namespace

Parametri::Controls Parametri::load() {
    const common::Module1& m = common::module1();
    Controls c;
    bool empty = true;
    ignoringErrors([&] {
        Data1.setConnect(m.CONNECT_DB.toString());
        Data1.setDatabaseName(m.PATH_DBSMS);
        Data1.setRecordSource(QStringLiteral("select * from SETUP"));
        Data1.refresh();
        empty = Data1.recordset().eof();
    });
    jet::Recordset& rs = Data1.recordset();
    if (empty) {
        ignoringErrors([&] { rs.addNew(); });
        return c;
    }
    ignoringErrors([&] { c.Check2 = isTrue(rs.field(QStringLiteral("mittente"))); });
    ignoringErrors([&] { c.Check1 = isTrue(rs.field(QStringLiteral("RICERCA"))); });
    ignoringErrors([&] {
        c.Check3 = isTrue(rs.field(QStringLiteral("attiva")));
        c.Text1Enabled = c.Check3;
    });
    ignoringErrors([&] {
        const QVariant firma = rs.field(QStringLiteral("FIRMA"));
        c.Text1 = jet::isNull(firma) ? QString() : firma.toString();
    });
    ignoringErrors([&] { rs.edit(); });
    return c;
}

bool Parametri::confirm(const Controls& c, QString* error) {
    jet::Recordset& rs = Data1.recordset();
    try {
        if (rs.editMode() == jet::Recordset::EditMode::None) {
            // The load could not open the row; begin one now.
            if (rs.eof())
                rs.addNew();
            else
                rs.edit();
        }
        rs.setField(QStringLiteral("MITTENTE"), c.Check2 ? 1 : 0);
        rs.setField(QStringLiteral("RICERCA"), c.Check1 ? 1 : 0);
        rs.setField(QStringLiteral("ATTIVA"), c.Check3 ? 1 : 0);
        rs.setField(QStringLiteral("FIRMA"), c.Text1);
        rs.update();
        Data1.refresh();
    } catch (const jet::JetError& e) {
        rs.cancelEdit();
        if (error)
            *error = e.userText();
        return false;
    }
    return true;
}

void Parametri::cancel() {
    Data1.recordset().cancelEdit();
}

} // namespace desktop
