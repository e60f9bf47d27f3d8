#include "downloader/failure_reason.h"

#include <curl/curl.h>

#include <cerrno>
#include <cstring>
#include <string_view>
#include <utility>

#include "common/url_parts.h"

namespace harvel {
namespace {

const char* ReasonPhrase(std::string_view reason) {
  static const std::pair<const char*, const char*> kPhrases[] = {
      {failure::kTimeout, "timed out"},         {failure::kRefused, "connection refused"},
      {failure::kReset, "connection reset"},    {failure::kCutOff, "cut off"},
      {failure::kNameLookup, "host not found"}, {failure::kCertificate, "certificate refused"},
      {failure::kDiskFull, "disk full"},        {failure::kNameTooLong, "name too long"},
      {failure::kUnwritable, "cannot write"},   {failure::kScheme, "refused scheme"},
      {failure::kTooLarge, "too large"},        {failure::kTooSlow, "too slow"},
      {failure::kBadRequest, "bad request"},    {failure::kRenderFailed, "not rendered"},
      {failure::kNoBrowser, "no browser"},      {failure::kPausedTooLong, "paused too long"},
  };
  for (const auto& [code, phrase] : kPhrases) {
    if (reason == code)
      return phrase;
  }
  return "failed";
}

}  // namespace

DownloadNotice FailedNotice(const char* reason, std::string text) {
  DownloadNotice notice;
  notice.landed = false;
  notice.reason = reason;
  notice.reasonText = std::move(text);
  return notice;
}

const char* FileFailureReason(int error) {
  switch (error) {
    case ENOSPC:
    case EDQUOT:
    case EFBIG:
      return failure::kDiskFull;
    case ENAMETOOLONG:
      return failure::kNameTooLong;
    default:
      return failure::kUnwritable;
  }
}

const char* TransferFailureReason(int code, const char* curlText) {
  switch (static_cast<CURLcode>(code)) {
    case CURLE_COULDNT_CONNECT:
      return failure::kRefused;
    case CURLE_OPERATION_TIMEDOUT:
      // libcurl says "Operation too slow" when the least speed was not kept.
      return std::strstr(curlText, "too slow") != nullptr ? failure::kTooSlow : failure::kTimeout;
    case CURLE_RECV_ERROR:
    case CURLE_SEND_ERROR:
    case CURLE_GOT_NOTHING:
      return failure::kReset;
    case CURLE_PARTIAL_FILE:
      return failure::kCutOff;
    case CURLE_COULDNT_RESOLVE_HOST:
    case CURLE_COULDNT_RESOLVE_PROXY:
      return failure::kNameLookup;
    case CURLE_PEER_FAILED_VERIFICATION:
    case CURLE_SSL_CERTPROBLEM:
    case CURLE_SSL_ISSUER_ERROR:
    case CURLE_SSL_PINNEDPUBKEYNOTMATCH:
    case CURLE_SSL_CACERT_BADFILE:
      return failure::kCertificate;
    case CURLE_UNSUPPORTED_PROTOCOL:
      return failure::kScheme;
    default:
      return failure::kOther;
  }
}

DownloadNotice PausedTooLongNotice(const std::string& host, std::chrono::milliseconds asked,
                                   std::chrono::milliseconds left,
                                   std::chrono::milliseconds bound) {
  const auto seconds = [](std::chrono::milliseconds time) {
    return std::to_string(std::chrono::ceil<std::chrono::seconds>(time).count()) + " s";
  };
  std::string detail = "the server of " + host + " asks for a pause of " + seconds(asked) +
                       " (more than " + seconds(bound) + ")";
  if (left < asked)
    detail += ", " + seconds(left) + " of it left";
  return FailedNotice(failure::kPausedTooLong, ReasonText(failure::kPausedTooLong, detail));
}

std::string ReasonText(const char* reason, const std::string& detail) {
  return std::string(ReasonPhrase(reason)) + ": " + WithoutPasswords(detail);
}

std::string WithoutPasswords(std::string text) {
  // A word is what lies between spaces and quotes; one holding "@" may be a
  // URL with a login ("http://me:secret@host", or without its scheme).
  constexpr std::string_view kBetweenWords = " \t\n'\"`<>()[],";
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find_first_of(kBetweenWords, start);
    if (end == std::string::npos)
      end = text.size();
    const std::size_t at = text.rfind('@', end == 0 ? 0 : end - 1);
    if (at != std::string::npos && at >= start && at < end) {
      const std::size_t login =
          start + AuthorityStart(std::string_view(text).substr(start, end - start));
      const std::size_t colon = text.find(':', login);
      if (colon < at) {
        text.erase(colon, at - colon);
        end -= at - colon;
      }
    }
    start = end + 1;
  }
  return text;
}

std::string FileReasonText(int error, const std::string& path) {
  return ReasonText(FileFailureReason(error), std::string(std::strerror(error)) + ": " + path);
}

}  // namespace harvel
