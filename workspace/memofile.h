#pragma once

#include <QString>

// Reading, writing and copying the memo files that go with tree nodes
// (P/".memo"/<storeId>".txt", and ".memo"/<path>".txt" in exported folders).
// Only regular files are read; every write replaces the memo whole.
namespace MemoFile {

// A missing memo reads as empty text.
bool read(const QString &path, QString *text, QString *error = nullptr);
bool write(const QString &path, const QString &text, QString *error = nullptr);
// Copies the memo at source to target, creating target's folder; true with
// nothing done when there is no memo at source.
bool copy(const QString &source, const QString &target, QString *error = nullptr);

} // namespace MemoFile
