// Stand-in for the ODBC provider until it is built into the core: a
// connection that asks for ODBC fails to open with a provider error.
#include "db/ado/provider.h"
#include "util/runtime_error.h"

namespace rivo::ado {

std::unique_ptr<Provider> MakeOdbcProvider(const std::u16string& /*driver*/) {
    throw RuntimeError(kErrProviderConnection, u"ODBC provider not built");
}

}  // namespace rivo::ado
