// A provider that hands every call to the embedded engine. Tests derive
// from it to change one thing a driver or the system may do (a row count
// it does not report, a failure on the way) and keep the rest real.
#pragma once

#include <memory>
#include <string>

#include "db/ado/provider.h"

namespace rivo::test {

class ForwardingProvider : public ado::Provider {
  public:
    ForwardingProvider() : real_(ado::MakeEmbeddedProvider()) {}
    void Open(const ado::ConnectionParams& params) override { real_->Open(params); }
    void Close() override { real_->Close(); }
    std::unique_ptr<ado::ProviderCursor> Execute(const std::u16string& text,
                                                 int32_t* affected) override {
        return real_->Execute(text, affected);
    }
    void BeginTrans() override { real_->BeginTrans(); }
    void CommitTrans() override { real_->CommitTrans(); }
    void RollbackTrans() override { real_->RollbackTrans(); }
    void SetCommandTimeout(int32_t seconds) override { real_->SetCommandTimeout(seconds); }

  private:
    std::unique_ptr<ado::Provider> real_;
};

}  // namespace rivo::test
