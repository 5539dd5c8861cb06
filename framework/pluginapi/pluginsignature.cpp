/*
 * Signs data by appending a fixed 72-byte trailer and checks it by reading that trailer back,
 * through OpenSSL functions looked up at run time. crypto() hands out the function table or null,
 * and sign() and verify() both pass through it and then readKey(). signFile() strips an old
 * trailer with content(), signs the rest and replaces the file, while isTrusted() feeds the key
 * from trustAnchor() to verify().
 */
#include "pluginsignature.h"

#include "pluginsigningkey.h"
#include "settingsstores.h"

#include <QFile>
#include <QLibrary>
#include <QSaveFile>
#include <QSettings>

#include <openssl/bio.h>
#include <openssl/evp.h>
#include <openssl/opensslv.h>
#include <openssl/pem.h>

#include <memory>

namespace {

// The crypto library is opened on the first signature, not with the program:
// its relocations would otherwise delay every start, and most starts show
// their window before any plug-in is checked. Missing, it signs and trusts
// nothing.
struct Crypto
{
    // decltype takes each type from the OpenSSL headers without creating a link dependency on the
    // function.
    decltype(&BIO_new_mem_buf) newMemBuf = nullptr;
    decltype(&BIO_free) freeBio = nullptr;
    decltype(&PEM_read_bio_PrivateKey) readPrivateKey = nullptr;
    decltype(&PEM_read_bio_PUBKEY) readPublicKey = nullptr;
    decltype(&EVP_PKEY_get_id) keyId = nullptr;
    decltype(&EVP_PKEY_free) freeKey = nullptr;
    decltype(&EVP_MD_CTX_new) newContext = nullptr;
    decltype(&EVP_MD_CTX_free) freeContext = nullptr;
    decltype(&EVP_DigestSignInit) signInit = nullptr;
    decltype(&EVP_DigestSign) digestSign = nullptr;
    decltype(&EVP_DigestVerifyInit) verifyInit = nullptr;
    decltype(&EVP_DigestVerify) digestVerify = nullptr;

    // All or nothing: a single unresolved symbol makes crypto() return null, so callers never test
    // individual pointers.
    bool complete() const
    {
        return newMemBuf && freeBio && readPrivateKey && readPublicKey && keyId && freeKey && newContext &&
               freeContext && signInit && digestSign && verifyInit && digestVerify;
    }
};

template <typename Function> void resolve(QLibrary &library, const char *name, Function &target)
{
    target = reinterpret_cast<Function>(library.resolve(name));
}

const Crypto *crypto()
{
    // Initialised once, even when several threads arrive together. A failed load is kept too, so
    // it is not retried before the next start.
    static const Crypto loaded = [] {
        Crypto c;
        // The library the program was built against, found where the loader would find it.
        QLibrary library(QStringLiteral("crypto"), OPENSSL_VERSION_MAJOR);
        if (!library.load())
            return c;
        resolve(library, "BIO_new_mem_buf", c.newMemBuf);
        resolve(library, "BIO_free", c.freeBio);
        resolve(library, "PEM_read_bio_PrivateKey", c.readPrivateKey);
        resolve(library, "PEM_read_bio_PUBKEY", c.readPublicKey);
        resolve(library, "EVP_PKEY_get_id", c.keyId);
        resolve(library, "EVP_PKEY_free", c.freeKey);
        resolve(library, "EVP_MD_CTX_new", c.newContext);
        resolve(library, "EVP_MD_CTX_free", c.freeContext);
        resolve(library, "EVP_DigestSignInit", c.signInit);
        resolve(library, "EVP_DigestSign", c.digestSign);
        resolve(library, "EVP_DigestVerifyInit", c.verifyInit);
        resolve(library, "EVP_DigestVerify", c.digestVerify);
        // Destroying the QLibrary object does not unload the library, so the copied pointers stay
        // valid.
        return c;
    }();
    return loaded.complete() ? &loaded : nullptr;
}

struct PkeyDeleter
{
    // crypto() cannot be null here: only a complete table produces a key, and unique_ptr skips the
    // deleter for a null pointer.
    void operator()(EVP_PKEY *k) const { crypto()->freeKey(k); }
};
struct MdCtxDeleter
{
    void operator()(EVP_MD_CTX *c) const { crypto()->freeContext(c); }
};
using Pkey = std::unique_ptr<EVP_PKEY, PkeyDeleter>;
using MdCtx = std::unique_ptr<EVP_MD_CTX, MdCtxDeleter>;

Pkey readKey(const Crypto &c, const QByteArray &pem, bool isPrivate)
{
    if (pem.isEmpty())
        return {};
    // The BIO reads the caller's bytes in place, so pem must outlive it.
    BIO *bio = c.newMemBuf(pem.constData(), int(pem.size()));
    if (!bio)
        return {};
    EVP_PKEY *key =
        isPrivate ? c.readPrivateKey(bio, nullptr, nullptr, nullptr) : c.readPublicKey(bio, nullptr, nullptr, nullptr);
    c.freeBio(bio);
    Pkey owned(key);
    // Another key type, such as RSA, also parses, but is freed and refused here because the fixed
    // signature size and the null digest below rely on Ed25519.
    if (owned && c.keyId(owned.get()) != EVP_PKEY_ED25519)
        return {};
    return owned;
}

bool hasTrailer(const QByteArray &data)
{
    // Looks only at the size and the last 8 bytes; the signature itself is not checked. The
    // explicit length leaves out the literal's terminating zero.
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
    const Crypto *c = crypto();
    if (!c) {
        if (error)
            *error = QStringLiteral("the crypto library cannot be loaded");
        return {};
    }
    Pkey key = readKey(*c, privateKeyPem, true);
    if (!key) {
        if (error)
            *error = QStringLiteral("not an Ed25519 private key");
        return {};
    }
    MdCtx ctx(c->newContext());
    unsigned char signature[signatureSize];
    size_t length = sizeof signature;
    // The digest argument is null because Ed25519 does its own hashing and takes the whole message
    // in one call. length goes in as the buffer's capacity and comes back as the bytes written,
    // which must be 64.
    if (!ctx || c->signInit(ctx.get(), nullptr, nullptr, nullptr, key.get()) != 1 ||
        c->digestSign(ctx.get(), signature, &length, reinterpret_cast<const unsigned char *>(body.constData()),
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
    // Passing this test guarantees at least 72 bytes, so bodySize below cannot be negative. Files
    // without a trailer also never cause the crypto library to load.
    if (!hasTrailer(signedFile))
        return false;
    const Crypto *c = crypto();
    if (!c)
        return false;
    Pkey key = readKey(*c, publicKeyPem, false);
    if (!key)
        return false;
    // In a 1072-byte file, bytes 0 to 999 are the message, 1000 to 1063 the signature and 1064 to
    // 1071 the magic.
    const qsizetype bodySize = signedFile.size() - trailerSize;
    const auto *bytes = reinterpret_cast<const unsigned char *>(signedFile.constData());
    MdCtx ctx(c->newContext());
    // OpenSSL may return 0 or a negative value on failure, so only exactly 1 counts as success.
    return ctx && c->verifyInit(ctx.get(), nullptr, nullptr, nullptr, key.get()) == 1 &&
           c->digestVerify(ctx.get(), bytes + bodySize, signatureSize, bytes, size_t(bodySize)) == 1;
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
    // Read before the commit below replaces the file that carries them.
    const QFile::Permissions permissions = in.permissions();
    in.close();
    // A successful result holds at least the trailer, so empty always means failure, and sign()
    // has already set the error text.
    if (signedData.isEmpty())
        return false;
    QSaveFile out(path);
    // The data goes to a temporary file that commit() renames over path, so a failure at any of
    // these steps leaves the existing file as it was.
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
    // A setting that is present but blank does not fall back to the build's key; it ends here.
    if (key.trimmed().isEmpty())
        return false;
    return verify(signedFile, key);
}

} // namespace PluginSignature
