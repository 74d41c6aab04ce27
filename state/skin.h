#pragma once

#include <QByteArray>
#include <QString>

// The built-in skin. The program carries the skin kit's library and 33 skin
// files; the kit is written as "skinkit.dll" into the program's folder when
// it is missing (never replaced once there) and loaded from that file before
// each call, only when the file is a regular file holding exactly the carried
// bytes (any other file is left in place and never loaded). Nothing here reports anything: without a usable library the
// program simply runs unskinned.
//
// The forms with a folder are for tests; the others use the program's folder.

void ensureSkinLibrary();
void ensureSkinLibrary(const QString& folder);

// Skin n (1..33) is handed to the kit; any other n hands it empty bytes.
void applyEmbeddedSkin(qint32 n);
void applyEmbeddedSkin(qint32 n, const QString& folder);

void enableSkinAero();
void enableSkinAero(const QString& folder);

// The stored library bytes, and skin n's bytes (empty outside 1..33).
QByteArray embeddedSkinLibrary();
QByteArray embeddedSkin(qint32 n);
