#pragma once

// The exports of KWDownLoad.so, the updater library: the module asks whether its local
// copy of a server module file is stale, fetches the new file as a ZIP archive and unpacks
// it next to the copy. Texts are NUL-terminated UTF-8; "\" in a path counts as "/". A
// `message` points to 256 bytes (or is NULL) and receives "" on success, else why the call
// failed, cut to at most 255 bytes on a character boundary. Integer outputs may be NULL.
// No export crashes on NULL arguments or lets an exception out.
//
// CompareFileToDown(stamp, localFile): non-zero when the local file (found without regard
//   to case) must be replaced: it is missing, or it was modified in a second before the
//   stamp's. The stamp is the host file list's "yyyymmddHHMMSS" in UTC; an empty or
//   unreadable stamp replaces only a missing file.
//
// KWDownLoadFileEx(window, server, folder, timeoutSeconds, remoteArchive, localArchive,
//                  bytes, message, status, quiet): fetches the remote archive into the
//   local one; non-zero on success.
//   - remoteArchive: an http:// or https:// address, or the path of a local or mounted file
//     (found without regard to case: the module writes it in lower case). A relative one
//     lies below `server` (an address or a folder) when `server` is not empty.
//   - folder: a name of the old protocol ("QELM"), ignored.
//   - timeoutSeconds: the whole transfer's time limit in decimal seconds; 60 when empty,
//     unreadable or not positive.
//   - HTTP: redirects are followed between http and https only; a status of 400 or more,
//     a transfer cut short or a TLS peer that does not verify fails.
//   - The archive is written to a new file of a unique name (created exclusively, mode
//     0600) in the local archive's folder and renamed onto `localArchive` when complete,
//     replacing a file or symbolic link of that name, never writing through it. A failed
//     or cancelled transfer leaves no file behind.
//   - bytes: the archive's size (0 on failure); status: the final HTTP status, 0 for a
//     file copy or when no answer came.
//   - window, quiet: called with quiet 0 on the thread of a QApplication, a transfer that
//     takes more than about a second shows a modal progress window (over the window with
//     the id `window`, 0 for none) whose Cancel fails it with "cancelled by the user".
//     Without a QApplication (servers, tests) or with quiet set there is none.
//
// UnZipFilesOrDir(archive, targetFolder, message, files): unpacks every entry of the ZIP
//   archive below the target folder (created when missing), sub-folders included; `files`
//   receives the number of files written. Non-zero on success. All entries are checked
//   first: a name that is absolute or holds a ".." component or a backslash, a symbolic
//   link or another special entry fails the whole unpack with a message naming it. Files
//   are written under unique names and take theirs only once the whole archive has been
//   read (CRCs included): a failed unpack leaves no file and removes the folders it made.
//   Symbolic links in the target folder are never followed. Modes: 0644, plus the
//   executable bits of the entry's Unix mode; never set-uid, set-gid or sticky.
//
// KWGetAddress(address, timeoutSeconds, message, status): sends a GET to an http:// or
//   https:// address and reads the answer without keeping it: whether a site is there.
//   Non-zero when an answer came, whatever its HTTP status (given in `status`); zero when
//   the address is not http(s), or no connection, no TLS peer that verifies, or no whole
//   answer within the time limit (decimal seconds; 60 when empty or unreadable).
//   Redirects are followed between http and https only.

#include <cstdint>

extern "C" {
using KwCompareFileToDownFunction = int (*)(const char* stamp, const char* localFile);
using KwDownLoadFileExFunction = int (*)(int window, const char* server, const char* folder,
                                         const char* timeoutSeconds, const char* remoteArchive,
                                         const char* localArchive, std::int32_t* bytes, char* message,
                                         std::int32_t* status, unsigned char quiet);
using KwUnZipFilesOrDirFunction = int (*)(const char* archive, const char* targetFolder, char* message,
                                          std::int32_t* files);
using KwGetAddressFunction = int (*)(const char* address, const char* timeoutSeconds, char* message,
                                     std::int32_t* status);

int CompareFileToDown(const char* stamp, const char* localFile);
int KWDownLoadFileEx(int window, const char* server, const char* folder, const char* timeoutSeconds,
                     const char* remoteArchive, const char* localArchive, std::int32_t* bytes, char* message,
                     std::int32_t* status, unsigned char quiet);
int UnZipFilesOrDir(const char* archive, const char* targetFolder, char* message, std::int32_t* files);
int KWGetAddress(const char* address, const char* timeoutSeconds, char* message, std::int32_t* status);
}

/// The size of the message buffers the exports write into, the final NUL included.
inline constexpr int KwDownLoadMessageSize = 256;
