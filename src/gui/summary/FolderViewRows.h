// The rows of the View Folders list made from file records: texts, image and sort values.
// Plain data, so a fill thread can build them without touching any widget.
#pragma once

#include "engine/FileInfo.h"

#include <QString>

#include <cstdint>

namespace corvane::gui {

// Image indices of the View Folders list.
inline constexpr int kFileImage = 0;
inline constexpr int kFolderImage = 1;

struct CFolderViewRow {
    QString Name; // the record's path, also its sort text
    QString SizeText;
    std::int64_t SizeNumber = 0;
    QString DateText;
    std::int64_t DateNumber = 0; // calendar seconds of the modification time
    int Image = kFileImage;
};

// The decimal digits with a blank before every group of three counted from the right:
// 1234567 gives "1 234 567".
QString GroupDigits(std::uint64_t value);

// A folder shows the size 0 and the folder image; any other record its grouped size.
CFolderViewRow MakeFolderViewRow(const CFileInfo& record);

} // namespace corvane::gui
