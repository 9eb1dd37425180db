// frm_RIVO: the general operations of the window — selecting a text box's
// whole text, creating a directory path level by level, testing whether a
// customer exists — and the operations whose bodies are empty.
#include <algorithm>
#include <cstdint>

#include "app/frm_rivo.h"
#include "db/ado/recordset.h"
#include "platform/file_system.h"
#include "util/cp932.h"
#include "util/text.h"

namespace rivo {

void frm_RIVO::ReverseText(TextControl& Ctl) {
    // The length asked for is the text's byte count in the ANSI code page;
    // for double-byte text that runs past the end, and the control cuts it,
    // so the whole text ends up selected.
    Ctl.SetSelStart(0);
    const size_t bytes = Cp932ByteLength(Ctl.Text());
    Ctl.SetSelLength(static_cast<int32_t>(std::min<size_t>(bytes, INT32_MAX)));
}

namespace {

// Position (from 1) of the first backslash at or after position `start`
// (from 1); 0 when there is none.
size_t FindBackslash(const std::u16string& path, size_t start) {
    if (start < 1) start = 1;
    if (start > path.size()) return 0;
    const size_t at = path.find(u'\\', start - 1);
    return at == std::u16string::npos ? 0 : at + 1;
}

// A level written with its trailing backslash names the same directory.
bool Exists(const std::u16string& level) {
    std::u16string path = level;
    if (path.size() > 1 && path.back() == u'\\' && path[path.size() - 2] != u':') path.pop_back();
    return !platform::Dir(path, platform::kAttrDirectory).empty();
}

void CreateLevel(const std::u16string& level) {
    if (Exists(level)) return;
    platform::MkDir(level);
    platform::ChDir(level);
}

}  // namespace

void frm_RIVO::MakeDirectory(const std::u16string& FileDirectory) {
    // A network path's server and share are skipped: the scan starts at the
    // backslash that ends the server name.
    size_t p = FileDirectory.rfind(u"\\\\", 0) == 0 ? FindBackslash(FileDirectory, 3) : 1;
    if (Exists(FileDirectory)) return;
    while (p != 0) {
        p = FindBackslash(FileDirectory, p + 1);
        const size_t q = FindBackslash(FileDirectory, p + 1);
        if (q == 0) {
            CreateLevel(FileDirectory);
            return;
        }
        CreateLevel(FileDirectory.substr(0, q));
        shell_.DoEvents();
    }
}

Value frm_RIVO::Check_KyakID(int32_t KyakID) {
    const std::u16string sql = std::u16string(u"SELECT * ") + u"FROM MSKYAK.dbo.MKKYAK " +
                               u"Where " + u"KyakID = " + DecimalText(KyakID);
    auto rs = std::make_shared<ado::Recordset>();
    rs->SetCursorLocation(ado::adUseClient);
    rs->Open(sql, MainCn, ado::adOpenForwardOnly, ado::adLockReadOnly, ado::adCmdUnspecified);
    const bool found = !(rs->BOF() && rs->Eof());
    rs->Close();
    return Value::Boolean(found);
}

// --- Operations with empty bodies: each returns its result type's zero. ----

Boolean frm_RIVO::Get_StaffData2() {
    return kFalse;
}
Boolean frm_RIVO::Get_StaffData() {
    return kFalse;
}
std::u16string frm_RIVO::Get_StaffCode(std::u16string& /*StaffCode*/,
                                       std::u16string& /*StaffName*/) {
    return u"";
}
void frm_RIVO::Chenge_Sena() {}
void frm_RIVO::Chenge_Syokai() {}
void frm_RIVO::get_Kyak(int32_t& /*ID*/, int32_t& /*KyakID*/) {}
void frm_RIVO::get_Syoukai() {}
void frm_RIVO::get_Denpyo() {}
int16_t frm_RIVO::Set_Denpyou() {
    return 0;
}
void frm_RIVO::Set_Memo() {}
void frm_RIVO::Make_Memo(int16_t& /*MiseCode*/, std::u16string& /*KyakCode*/) {}
void frm_RIVO::Set_MKKZRK(ado::RecordsetRef& /*RS*/) {}
void frm_RIVO::Chenge_Code() {}
void frm_RIVO::Chenge_Essens() {}
void frm_RIVO::get_Mail() {}
void frm_RIVO::get_Mail2() {}
std::u16string frm_RIVO::Check_Mail(int32_t& /*KyakID*/) {
    return u"";
}
Boolean frm_RIVO::Check_Chakusin(int32_t& /*KyakID*/, int16_t& /*Mode*/) {
    return kFalse;
}
void frm_RIVO::Set_Shohin() {}
int32_t frm_RIVO::Get_ShokaiSya(int32_t& /*TergetKyakID*/) {
    return 0;
}
int16_t frm_RIVO::Set_WriteData2() {
    return 0;
}
Boolean frm_RIVO::Set_WriteData3(int16_t& /*Mise*/, int32_t& /*Kyak*/) {
    return kFalse;
}

}  // namespace rivo
