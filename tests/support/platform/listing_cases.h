// The folder-listing cases both systems answer alike: Dir with attribute
// 16 (folders too) and 0 (files only), DirectoryExists and FileExists, on
// a drive C laid out by MakeListingFolders. Each system's test adds the
// hidden entries its own way (a leading "." off Windows, the hidden
// attribute on Windows) and names them here.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/file_system.h"
#include "support/platform/drive_c.h"
#include "util/text.h"

namespace rivo::test {

struct ListingCase {
    std::u16string path;
    std::u16string dir16;  // Dir(path, 16)
    std::u16string dir0;   // Dir(path, 0)
};

// TRVAH/TMP, the plain file TRVB, TAWIN/TRVA.ini and the folder
// TAWIN/TRVB.ini.
inline void MakeListingFolders(TempDriveC& c) {
    c.MakeDir("TRVAH/TMP");
    c.WriteBytes("TRVB", "not a folder");
    c.WriteBytes("TAWIN/TRVA.ini", "");
    c.MakeDir("TAWIN/TRVB.ini");
}

// The shared cases, with a hidden folder and a hidden file (paths on drive
// C) that are never found.
inline std::vector<ListingCase> ListingCases(const std::u16string& hiddenFolder,
                                             const std::u16string& hiddenFile) {
    return {
        {u"C:\\TRVAH", u"TRVAH", u""},
        {u"C:\\trvah\\tmp", u"TMP", u""},
        {u"C:\\TRVB", u"TRVB", u"TRVB"},  // a plain file counts as a folder too
        {u"C:\\TAWIN\\trva.ini", u"TRVA.ini", u"TRVA.ini"},
        {u"C:\\TAWIN\\TRVB.ini", u"TRVB.ini", u""},  // a folder is no file
        {u"C:\\TRVC", u"", u""},
        {u"C:\\TRVC\\TRVA.ini", u"", u""},  // in a folder that is not there
        {hiddenFolder, u"", u""},
        {hiddenFile, u"", u""},
        {u"C:\\TRVAH\\", u".", u""},  // a trailing backslash lists the folder
        {u"C:\\TAWIN\\*.ini", u"TRVA.ini", u"TRVA.ini"},
        {u"", u"", u""},
    };
}

inline void ExpectListings(const std::vector<ListingCase>& cases) {
    using platform::Dir;
    for (const ListingCase& k : cases) {
        SCOPED_TRACE(ToUtf8(k.path));
        EXPECT_EQ(Dir(k.path, platform::kAttrDirectory), k.dir16);
        EXPECT_EQ(Dir(k.path, platform::kAttrNormal), k.dir0);
        EXPECT_EQ(platform::DirectoryExists(k.path), !k.dir16.empty());
        EXPECT_EQ(platform::FileExists(k.path), !k.dir0.empty());
    }
}

}  // namespace rivo::test
