// The window's general operations: ReverseText, MakeDirectory on drive C,
// Check_KyakID on the customer master, and the operations with empty bodies.
#include <gtest/gtest.h>

#include <filesystem>

#include "platform/file_system.h"
#include "support/window/window_fixture.h"
#include "util/runtime_error.h"

namespace rivo::test {
namespace {

namespace fs = std::filesystem;

using Auxiliary = WindowTest;

TEST_F(Auxiliary, ReverseTextSelectsTheWholeText) {
    TextBoxState empty;
    form->ReverseText(empty);
    EXPECT_EQ(empty.SelStart(), 0);
    EXPECT_EQ(empty.SelLength(), 0);

    // Five double-byte characters: ten bytes asked for, cut at the end.
    TextBoxState kana(u"軽減税率だ");
    kana.SetSelStart(3);
    form->ReverseText(kana);
    EXPECT_EQ(kana.SelStart(), 0);
    EXPECT_EQ(kana.RequestedSelLength(), 10);
    EXPECT_EQ(kana.SelLength(), 5);

    TextBoxState mixed(u"ｶﾅ2019年");  // half-width kana are single bytes
    form->ReverseText(mixed);
    EXPECT_EQ(mixed.RequestedSelLength(), 8);
    EXPECT_EQ(mixed.SelLength(), 7);
}

class MakeDirectoryTest : public Auxiliary {
  protected:
    bool IsDir(const char* relative) const { return fs::is_directory(drive.Path(relative)); }
};

TEST_F(MakeDirectoryTest, CreatesTheMissingLevelsTopDown) {
    drive.MakeDir("A");
    form->MakeDirectory(u"C:\\A\\B\\C");
    EXPECT_TRUE(IsDir("A/B/C"));
    EXPECT_EQ(platform::CurDirC(), u"C:\\A\\B\\C");
    // One yield after each intermediate level: C:\A\ and C:\A\B\.
    EXPECT_EQ(shell.doEventsCount, 2);
}

TEST_F(MakeDirectoryTest, ExistingPathChangesNothing) {
    drive.MakeDir("A/B");
    platform::ChDir(u"C:\\A");
    form->MakeDirectory(u"C:\\A\\B");
    EXPECT_EQ(platform::CurDirC(), u"C:\\A");
    EXPECT_EQ(shell.doEventsCount, 0);
    // Existing levels of a longer path do not become current.
    form->MakeDirectory(u"C:\\A\\B\\D");
    EXPECT_TRUE(IsDir("A/B/D"));
    EXPECT_EQ(platform::CurDirC(), u"C:\\A\\B\\D");
}

TEST_F(MakeDirectoryTest, TrailingBackslashEndsWithTheLevelJustMade) {
    form->MakeDirectory(u"C:\\X\\Y\\");
    EXPECT_TRUE(IsDir("X/Y"));
    EXPECT_EQ(platform::CurDirC(), u"C:\\X\\Y");
}

TEST_F(MakeDirectoryTest, PathWithoutBackslashIsOneDirectoryBelowTheCurrentOne) {
    const fs::path previous = fs::current_path();
    fs::current_path(drive.Root());
    form->MakeDirectory(u"Solo");
    const bool made = fs::is_directory(drive.Path("Solo"));
    fs::current_path(previous);
    EXPECT_TRUE(made);
}

TEST_F(MakeDirectoryTest, FileInTheWayStopsWithWhatWasCreatedKept) {
    drive.WriteBytes("A/B/file", "x");
    try {
        form->MakeDirectory(u"C:\\A\\B\\file\\D\\E");
        FAIL() << "no error";
    } catch (const RuntimeError& e) {
        EXPECT_NE(e.Number(), 0);
    }
    EXPECT_TRUE(fs::is_regular_file(drive.Path("A/B/file")));

    // A level the file system cannot make (a name too long for it) fails
    // after the levels above it were made; those stay.
    const std::u16string tooLong(300, u'N');
    EXPECT_THROW(form->MakeDirectory(u"C:\\P\\Q\\" + tooLong + u"\\S"), RuntimeError);
    EXPECT_TRUE(IsDir("P/Q"));
    EXPECT_EQ(platform::CurDirC(), u"C:\\P\\Q");
}

TEST_F(MakeDirectoryTest, NetworkPathFailsWithPathNotFound) {
    try {
        form->MakeDirectory(u"\\\\server\\share\\A\\B");
        FAIL() << "no error";
    } catch (const RuntimeError& e) {
        EXPECT_EQ(e.Number(), kErrPathNotFound);
    }
}

TEST_F(Auxiliary, CheckKyakIdAsksTheCustomerMaster) {
    Install();
    store.AddMise(12);
    store.Exec("MSKYAK",
               "INSERT INTO MKKYAK (KyakID, MiseID, KyakName) VALUES (501, 12, 'a');"
               "INSERT INTO MKKYAK (KyakID, MiseID, KyakName) VALUES (-7, 12, 'b');");
    ASSERT_EQ(Load(), std::nullopt);
    EXPECT_EQ(form->Check_KyakID(501), Value::Boolean(true));
    EXPECT_EQ(form->Check_KyakID(-7), Value::Boolean(true));
    EXPECT_EQ(form->Check_KyakID(502), Value::Boolean(false));
    EXPECT_EQ(form->Check_KyakID(502).Type(), VarType::Boolean);
    bool traced = false;
    for (const std::string& line : Trace()) {
        traced |=
            line.find("\tSELECT * FROM MSKYAK.dbo.MKKYAK Where KyakID = -7") != std::string::npos;
    }
    EXPECT_TRUE(traced);

    // Without the connection the failure goes to the caller.
    form->RunUnload();
    EXPECT_THROW(form->Check_KyakID(501), RuntimeError);
}

TEST_F(Auxiliary, EmptyOperationsReturnZeroAndChangeNothing) {
    std::u16string staffCode = u"S1", staffName = u"名前", kyakCode = u"K";
    int32_t id = 4, kyakId = 5;
    int16_t mise = 6, mode = 7;
    ado::RecordsetRef rs;
    EXPECT_EQ(form->Get_StaffData2(), kFalse);
    EXPECT_EQ(form->Get_StaffData(), kFalse);
    EXPECT_EQ(form->Get_StaffCode(staffCode, staffName), u"");
    form->Chenge_Sena();
    form->Chenge_Syokai();
    form->get_Kyak(id, kyakId);
    form->get_Syoukai();
    form->get_Denpyo();
    EXPECT_EQ(form->Set_Denpyou(), 0);
    form->Set_Memo();
    form->Make_Memo(mise, kyakCode);
    form->Set_MKKZRK(rs);
    form->Chenge_Code();
    form->Chenge_Essens();
    form->get_Mail();
    form->get_Mail2();
    EXPECT_EQ(form->Check_Mail(kyakId), u"");
    EXPECT_EQ(form->Check_Chakusin(kyakId, mode), kFalse);
    form->Set_Shohin();
    EXPECT_EQ(form->Get_ShokaiSya(id), 0);
    EXPECT_EQ(form->Set_WriteData2(), 0);
    EXPECT_EQ(form->Set_WriteData3(mise, kyakId), kFalse);

    EXPECT_EQ(staffCode, u"S1");
    EXPECT_EQ(staffName, u"名前");
    EXPECT_EQ(kyakCode, u"K");
    EXPECT_EQ(id, 4);
    EXPECT_EQ(kyakId, 5);
    EXPECT_EQ(mise, 6);
    EXPECT_EQ(mode, 7);
    EXPECT_EQ(rs, nullptr);
    EXPECT_TRUE(view.calls.empty());
    EXPECT_TRUE(shell.messages.empty());
    EXPECT_EQ(shell.doEventsCount, 0);
}

}  // namespace
}  // namespace rivo::test
