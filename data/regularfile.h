#pragma once

#include <QByteArray>
#include <QString>

// Reads a file the operator or the data folder names, whatever it turns out
// to be: a FIFO, a device or a link to one must neither stall the program
// nor feed it without end. The file is opened without blocking, checked on
// the open descriptor (links followed) and read through it, never past the
// limit.
enum class RegularFileRead { Read, NotRegular, TooLarge, Failed };

// bytes holds the whole file when Read; error says why otherwise (for
// Failed the system's reason, for the others empty).
RegularFileRead readRegularFile(const QString& path, qint64 limit, QByteArray& bytes, QString& error);
