// Database kinds and connection strings. A kind selects a database name and
// the global holding its server; kinds 1000 to 1005 address the system
// database "Master" on the servers of kinds 0 to 5. The globals are read at
// every call, so a change of server or login shows in the next string.
#include "db/db_kinds.h"

#include "config/globals.h"

namespace rivo {

namespace {

struct KindRow {
    const char16_t* dbName;
    const std::u16string* server;
};

// Kinds 0 to 5, in code order.
const KindRow kKinds[] = {
    {u"MSTORI", &DbTori}, {u"MSJSHO", &DbJsho}, {u"MSKYAK", &DbKyak},
    {u"MSURIA", &DbUria}, {u"MSLOCL", &DbLocl}, {u"MSHONB", &DbHonb},
};

}  // namespace

void Get_DbName(int32_t Kind, std::u16string& DbName, std::u16string& ServerName) {
    DbName.clear();
    ServerName.clear();
    if (Kind >= 0 && Kind <= 5) {
        DbName = kKinds[Kind].dbName;
        ServerName = *kKinds[Kind].server;
    } else if (Kind >= 1000 && Kind <= 1005) {
        DbName = u"Master";
        ServerName = *kKinds[Kind - 1000].server;
    }
}

std::u16string Make_CnStr(int32_t Kind) {
    std::u16string DbName;
    std::u16string ServerName;
    Get_DbName(Kind, DbName, ServerName);
    return u"Provider=SQLOLEDB;" + (u"server=" + ServerName) + u";" + (u"uid=" + DbUser) + u";" +
           (u"pwd=" + DbPassword) + u";" + (u"database=" + DbName);
}

}  // namespace rivo
