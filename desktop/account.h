#pragma once

#include "common/account_file.h"

#include <QString>

// The account dialog without its widgets: ACCOUNT.DAT at PATH_ACCOUNT and
// the shared account.
namespace desktop {

class AccountDialog {
public:
    explicit AccountDialog(common::PasswordProtection protection) : protection_(std::move(protection)) {}

    // The load: line 1 and the unprotected line 2; empty when no file.
    common::Account load() const;
    // "Conferma": the file written anew (password protected), then
    // ACC_LOGIN and ACC_PASSWORD. False with the reason when the file cannot
    // be written; the shared account is then left as it was.
    bool confirm(const common::Account& account, QString* error = nullptr);

private:
    common::PasswordProtection protection_;
};

} // namespace desktop
