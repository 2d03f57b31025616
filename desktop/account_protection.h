#pragma once

#include "common/account_file.h"

namespace desktop {

// The protection of ACCOUNT.DAT's password line: the user's secret box
// (platform/crypt). A line without the protected form's marker is the plain
// password of an earlier version; a marked line that does not open under
// this user's key (another user's file, a lost key) gives an empty password
// rather than the sealed text, which must never reach the gateway.
// protect throws secrets::CryptError when the key cannot be made or read.
common::PasswordProtection accountProtection();

} // namespace desktop
