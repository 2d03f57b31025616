#pragma once

#include <QLoggingCategory>

// The transport's diagnostics, category "pelmar.net": why an exchange or a
// navigation failed, in libcurl's own words (a certificate not trusted,
// expired or for another name, a refused connection, a time-out), and what
// status a server answered. Warnings show by default; a trace of every
// exchange comes at debug level (QT_LOGGING_RULES="pelmar.net.debug=true").
// Nothing logged here carries a request's text, which holds the account's
// digests, nor a proxy password.
Q_DECLARE_LOGGING_CATEGORY(lcNet)
