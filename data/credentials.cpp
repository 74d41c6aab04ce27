/*
 * Hashes and checks secrets and draws random passwords through libsodium. The text from hashSecret
 * carries its own salt and cost settings, so verifySecret needs nothing else to check against it.
 * Two hashes of one secret differ, so they can't be compared as texts.
 */
#include "data/credentials.h"

#include <sodium.h>

#include <QByteArray>

#include <algorithm>

namespace {

bool sodiumReady()
{
    // sodium_init gives 1 when the library was already set up, so only a negative result is a
    // failure.
    static const bool ready = sodium_init() >= 0;
    return ready;
}

} // namespace

QString hashSecret(const QString& secret)
{
    if (!sodiumReady())
        return QString();
    const QByteArray clear = secret.toUtf8();
    char out[crypto_pwhash_STRBYTES];
    if (crypto_pwhash_str(out, clear.constData(), static_cast<unsigned long long>(clear.size()),
                          crypto_pwhash_OPSLIMIT_INTERACTIVE, crypto_pwhash_MEMLIMIT_INTERACTIVE)
        != 0)
        return QString();
    return QString::fromLatin1(out);
}

bool verifySecret(const QString& stored, const QString& typed)
{
    if (!sodiumReady() || stored.isEmpty())
        return false;
    const QByteArray hash = stored.toLatin1();
    // The hash must fit in crypto_pwhash_STRBYTES together with its terminating zero.
    if (hash.size() >= crypto_pwhash_STRBYTES)
        return false;
    const QByteArray clear = typed.toUtf8();
    return crypto_pwhash_str_verify(hash.constData(), clear.constData(),
                                    static_cast<unsigned long long>(clear.size()))
        == 0;
}

QString randomPassword(int length)
{
    static const char alphabet[] = "abcdefghijkmnpqrstuvwxyzABCDEFGHJKLMNPQRSTUVWXYZ23456789";
    // Leaves out the string's terminating zero, so 56 characters remain.
    const uint32_t count = sizeof(alphabet) - 1;
    sodiumReady();
    QString result;
    for (int i = 0; i < std::max(length, 10); ++i)
        result.append(QLatin1Char(alphabet[randombytes_uniform(count)]));
    return result;
}
