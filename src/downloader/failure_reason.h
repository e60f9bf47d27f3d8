#pragma once

#include <chrono>
#include <string>

#include "downloader/protocol/notice.h"

namespace harvel {

// A notice of a download that did not land, for `reason` (a failure:: code).
DownloadNotice FailedNotice(const char* reason, std::string text);

// The reason for a file that cannot be made, written or put in place, from
// the system's error number.
const char* FileFailureReason(int error);

// The reason for a transfer that libcurl ended with `code` (a CURLcode other
// than CURLE_OK); `curlText` is libcurl's own words on it.
const char* TransferFailureReason(int code, const char* curlText);

// A failure's text for people: the same first words for each reason every
// time, then `detail` (libcurl's or the system's own words).
std::string ReasonText(const char* reason, const std::string& detail);

// The failure of a download whose host asked for a pause of `asked`, longer
// than `bound`, the most the downloader waits; `left` of it is left.
DownloadNotice PausedTooLongNotice(const std::string& host, std::chrono::milliseconds asked,
                                   std::chrono::milliseconds left, std::chrono::milliseconds bound);

// `text` with the password of every login written in a URL left out
// ("http://me@host" for "http://me:secret@host"): libcurl's words on a proxy
// it cannot use quote the proxy whole.
std::string WithoutPasswords(std::string text);

// The text of FileFailureReason(error) for the file or folder `path`.
std::string FileReasonText(int error, const std::string& path);

}  // namespace harvel
