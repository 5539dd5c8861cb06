#pragma once

#include "symboldetails.h"

#include <QByteArray>
#include <QString>

#include <vector>

namespace SymbolListing {

// A field as one line of valid UTF-8: control characters, the backslash and
// bytes that are not UTF-8 become "\xNN".
QByteArray escaped(const QByteArray &field);

// The whole listing, in the order received.
QByteArray listing(const QString &baseName, const std::vector<SymbolDetails> &symbols);

// Writes the listing to an absolute path in an existing folder; the old file
// stays when anything fails. Returns the reason of a failure, empty on success.
QString write(const QString &path, const QByteArray &bytes);

} // namespace SymbolListing
