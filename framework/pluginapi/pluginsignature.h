#pragma once

#include <QByteArray>
#include <QString>

// Ed25519 signature of a plug-in file, carried as a trailer at the file's end:
//   <content> <64-byte signature of content> "QLXSIG01"
// Loaders ignore bytes past the ELF data, so a signed file stays loadable and
// travels (copies, deployment, updates) as one file.
namespace PluginSignature {

inline constexpr char trailerMagic[] = "QLXSIG01";
inline constexpr int magicSize = 8;
inline constexpr int signatureSize = 64;
inline constexpr int trailerSize = signatureSize + magicSize;

// content + trailer, signed with the PEM private key; empty on failure.
QByteArray sign(const QByteArray &content, const QByteArray &privateKeyPem, QString *error = nullptr);

// True only for a file whose trailer holds a valid signature of the rest by
// the PEM public key. Anything else (no trailer, bad key, other key type) fails.
bool verify(const QByteArray &signedFile, const QByteArray &publicKeyPem);

// Signs the file in place (a file already signed is signed again from its content).
bool signFile(const QString &path, const QByteArray &privateKeyPem, QString *error = nullptr);

// The file content without a trailer, or the data unchanged when it has none.
QByteArray content(const QByteArray &data);

// The trust anchor: the PEM public key in the setting "pluginSigningRequirement"
// of the application's store ("quorlix", "quorlix-App"), or the build's own
// public key when the setting is absent. The host and the update plug-in both
// judge files against it.
inline constexpr char requirementSettingKey[] = "pluginSigningRequirement";
QByteArray trustAnchor();

// verify() against trustAnchor(); an empty anchor trusts nothing.
bool isTrusted(const QByteArray &signedFile);

} // namespace PluginSignature
