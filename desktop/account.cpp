#include "desktop/account.h"

#include "common/module1.h"

namespace desktop {

common::Account AccountDialog::load() const {
    return readAccount(common::module1().PATH_ACCOUNT, protection_);
}

bool AccountDialog::confirm(const common::Account& account, QString* error) {
    common::Module1& m = common::module1();
    try {
        if (!common::writeAccount(m.PATH_ACCOUNT, account, protection_, error))
            return false;
    } catch (const std::exception& e) {
        // The protection's key cannot be made or read.
        if (error)
            *error = QStringLiteral("Impossibile proteggere la password dell'account.\n\nDettaglio: ") +
                     QString::fromLocal8Bit(e.what());
        return false;
    }
    m.ACC_LOGIN = account.login;
    m.ACC_PASSWORD = account.password;
    return true;
}

} // namespace desktop
