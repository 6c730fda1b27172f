/*
 * Turns one file record into the texts, sort numbers and image of a View Folders row, grouping
 * sizes with blanks. The date text is formatted from the same seconds value that sorts the row, so
 * the two always agree.
 */
#include "gui/summary/FolderViewRows.h"

#include "paths/Format.h"
#include "platform/FileSystem.h"

namespace corvane::gui {

QString GroupDigits(std::uint64_t value) {
    const QString digits = QString::number(value);
    QString grouped;
    grouped.reserve(digits.size() + digits.size() / 3);
    for (qsizetype i = 0; i < digits.size(); ++i) {
        // A blank goes before each digit with a multiple of three digits from it to the end. For
        // 12345, i = 2 leaves 3, giving "12 345".
        if (i > 0 && (digits.size() - i) % 3 == 0)
            grouped += QLatin1Char(' ');
        grouped += digits[i];
    }
    return grouped;
}

CFolderViewRow MakeFolderViewRow(const CFileInfo& record) {
    CFolderViewRow row;
    row.Name = QString::fromStdString(record.Path);
    if (record.IsFolder()) {
        row.Image = kFolderImage;
        row.SizeText = QStringLiteral("0");
        row.SizeNumber = 0;
    } else {
        row.Image = kFileImage;
        row.SizeText = GroupDigits(record.Size);
        row.SizeNumber = static_cast<std::int64_t>(record.Size);
    }
    row.DateNumber = UnixSecondsFromFileTime(record.Written);
    row.DateText = QString::fromStdString(FormatDateTime(row.DateNumber));
    return row;
}

} // namespace corvane::gui
