#pragma once

#include <QString>

// Passwords and hint answers are kept only as salted Argon2id hashes
// (libsodium's crypto_pwhash_str with the interactive limits); the clear
// text never reaches a table file, a log or a message.

// The stored form of a secret. The empty secret is hashed too, so an empty
// password still logs in with an empty box. Empty result only if hashing
// itself failed (out of memory).
QString hashSecret(const QString& secret);

// Whether the typed text is the secret behind the stored form. A stored
// form that is not one of our hashes never matches.
bool verifySecret(const QString& stored, const QString& typed);

// A fresh random password of the given length (at least 10) from an alphabet
// without look-alike characters (no 0/O, 1/l/I).
QString randomPassword(int length = 12);
