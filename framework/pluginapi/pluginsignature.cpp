#include "pluginsignature.h"

#include "pluginsigningkey.h"
#include "settingsstores.h"

#include <QFile>
#include <QSaveFile>
#include <QSettings>

#include <openssl/bio.h>
#include <openssl/evp.h>
#include <openssl/pem.h>

#include <memory>

namespace {

struct PkeyDeleter
{
    void operator()(EVP_PKEY *k) const { EVP_PKEY_free(k); }
};
struct MdCtxDeleter
{
    void operator()(EVP_MD_CTX *c) const { EVP_MD_CTX_free(c); }
};
using Pkey = std::unique_ptr<EVP_PKEY, PkeyDeleter>;
using MdCtx = std::unique_ptr<EVP_MD_CTX, MdCtxDeleter>;

Pkey readKey(const QByteArray &pem, bool isPrivate)
{
    if (pem.isEmpty())
        return {};
    BIO *bio = BIO_new_mem_buf(pem.constData(), int(pem.size()));
    if (!bio)
        return {};
    EVP_PKEY *key = isPrivate ? PEM_read_bio_PrivateKey(bio, nullptr, nullptr, nullptr)
                              : PEM_read_bio_PUBKEY(bio, nullptr, nullptr, nullptr);
    BIO_free(bio);
    Pkey owned(key);
    if (owned && EVP_PKEY_get_id(owned.get()) != EVP_PKEY_ED25519)
        return {};
    return owned;
}

bool hasTrailer(const QByteArray &data)
{
    return data.size() >= PluginSignature::trailerSize &&
           data.endsWith(QByteArray(PluginSignature::trailerMagic, PluginSignature::magicSize));
}

} // namespace

namespace PluginSignature {

QByteArray content(const QByteArray &data)
{
    return hasTrailer(data) ? data.left(data.size() - trailerSize) : data;
}

QByteArray sign(const QByteArray &body, const QByteArray &privateKeyPem, QString *error)
{
    Pkey key = readKey(privateKeyPem, true);
    if (!key) {
        if (error)
            *error = QStringLiteral("not an Ed25519 private key");
        return {};
    }
    MdCtx ctx(EVP_MD_CTX_new());
    unsigned char signature[signatureSize];
    size_t length = sizeof signature;
    if (!ctx || EVP_DigestSignInit(ctx.get(), nullptr, nullptr, nullptr, key.get()) != 1 ||
        EVP_DigestSign(ctx.get(), signature, &length, reinterpret_cast<const unsigned char *>(body.constData()),
                       size_t(body.size())) != 1 ||
        length != sizeof signature) {
        if (error)
            *error = QStringLiteral("signing failed");
        return {};
    }
    return body + QByteArray(reinterpret_cast<const char *>(signature), signatureSize) +
           QByteArray(trailerMagic, magicSize);
}

bool verify(const QByteArray &signedFile, const QByteArray &publicKeyPem)
{
    if (!hasTrailer(signedFile))
        return false;
    Pkey key = readKey(publicKeyPem, false);
    if (!key)
        return false;
    const qsizetype bodySize = signedFile.size() - trailerSize;
    const auto *bytes = reinterpret_cast<const unsigned char *>(signedFile.constData());
    MdCtx ctx(EVP_MD_CTX_new());
    return ctx && EVP_DigestVerifyInit(ctx.get(), nullptr, nullptr, nullptr, key.get()) == 1 &&
           EVP_DigestVerify(ctx.get(), bytes + bodySize, signatureSize, bytes, size_t(bodySize)) == 1;
}

bool signFile(const QString &path, const QByteArray &privateKeyPem, QString *error)
{
    QFile in(path);
    if (!in.open(QIODevice::ReadOnly)) {
        if (error)
            *error = in.errorString();
        return false;
    }
    const QByteArray signedData = sign(content(in.readAll()), privateKeyPem, error);
    const QFile::Permissions permissions = in.permissions();
    in.close();
    if (signedData.isEmpty())
        return false;
    QSaveFile out(path);
    if (!out.open(QIODevice::WriteOnly) || out.write(signedData) != signedData.size() || !out.commit()) {
        if (error)
            *error = out.errorString();
        return false;
    }
    // QSaveFile creates a fresh file; a plug-in must stay executable.
    QFile::setPermissions(path, permissions);
    return true;
}

QByteArray trustAnchor()
{
    const QSettings settings{SettingsStores::appOrganisation, SettingsStores::appName};
    return settings.value(QLatin1String(requirementSettingKey), QStringLiteral(QUORLIX_DEFAULT_SIGNING_KEY))
        .toString()
        .toUtf8();
}

bool isTrusted(const QByteArray &signedFile)
{
    const QByteArray key = trustAnchor();
    if (key.trimmed().isEmpty())
        return false;
    return verify(signedFile, key);
}

} // namespace PluginSignature
