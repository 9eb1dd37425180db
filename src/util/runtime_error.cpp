// Run-time errors: numbers, descriptions and the report text.
#include "util/runtime_error.h"

#include <cerrno>
#include <cstdio>
#include <new>
#include <stdexcept>
#include <system_error>

#include "util/text.h"

namespace rivo {

RuntimeError::RuntimeError(int32_t number, std::u16string description)
    : number_(number), description_(std::move(description)) {
    what_ = std::to_string(number_) + ": " + ToUtf8(description_);
}

std::u16string ErrorDescription(int32_t number) {
    switch (number) {
        case kErrOverflow:
            return u"オーバーフローしました。";
        case kErrOutOfMemory:
            return u"メモリが不足しています。";
        case kErrTypeMismatch:
            return u"型が一致しません。";
        case kErrDeviceIo:
            return u"デバイス I/O エラーです。";
        case kErrPathFileAccess:
            return u"パス名が無効です。";
        case kErrPathNotFound:
            return u"パスが見つかりません。";
        case kErrObjectNotSet:
            return u"オブジェクト変数または With ブロック変数が設定されていません。";
        case kErrInvalidUseOfNull:
            return u"Null の使い方が不正です。";
        case kErrNoCurrentRecord:
            return u"BOF と EOF のいずれかが True "
                   u"になっているか、または現在のレコードが削除されています。"
                   u"要求された操作には、現在のレコードが必要です。";
        case kErrItemNotFound:
            return u"要求された名前、または序数に対応する項目がコレクションに見つかりません。";
        case kErrNoTransaction:
            return u"アクティブなトランザクションがありません。";
        case kErrTransactionExists:
            return u"このセッションでは既にトランザクションが開始されています。";
        case kErrObjectClosed:
            return u"オブジェクトが閉じている場合は、操作は許可されません。";
        case kErrObjectOpen:
            return u"オブジェクトが開いている場合は、操作は許可されません。";
        default:
            return u"";
    }
}

void RaiseError(int32_t number) {
    throw RuntimeError(number, ErrorDescription(number));
}

namespace {

int32_t NumberOfSystemError(const std::error_code& code) {
    const std::error_condition condition = code.default_error_condition();
    if (condition.category() != std::generic_category()) return kErrDeviceIo;
    switch (condition.value()) {
        case ENOMEM:
            return kErrOutOfMemory;
        case EACCES:
        case EPERM:
        case EROFS:
        case ENAMETOOLONG:
        case ELOOP:
        case ENOTDIR:
        case EISDIR:
        case EINVAL:
        case EILSEQ:
            return kErrPathFileAccess;
        default:
            return kErrDeviceIo;
    }
}

}  // namespace

RuntimeError AsRuntimeError(const std::exception& failure) {
    if (const auto* own = dynamic_cast<const RuntimeError*>(&failure)) return *own;
    int32_t number = kErrDeviceIo;
    if (dynamic_cast<const std::bad_alloc*>(&failure) ||
        dynamic_cast<const std::length_error*>(&failure)) {
        number = kErrOutOfMemory;
    } else if (const auto* system = dynamic_cast<const std::system_error*>(&failure)) {
        number = NumberOfSystemError(system->code());
    }
    return RuntimeError(number, ErrorDescription(number));
}

std::u16string RuntimeErrorReport(const RuntimeError& error) {
    std::string number = std::to_string(error.Number());
    if (error.Number() < 0) {
        char hex[16];
        std::snprintf(hex, sizeof hex, "%08x", static_cast<uint32_t>(error.Number()));
        number += " (" + std::string(hex) + ")";
    }
    return u"実行時エラー '" + FromUtf8(number) + u"':\r\n\r\n" + error.Description();
}

}  // namespace rivo
