// Where downloads go, and that none is ever lost: each file gets a name of its own in the user's
// download folder ("report.pdf", then "report (1).pdf", ...), an existing file is never replaced,
// the data arrives in a hidden partial file that becomes the final name only when the download
// has finished, and the user is told about each one (a desktop notification).
#pragma once

#include <webkit2/webkit2.h>

#include <filesystem>
#include <functional>
#include <string>
#include <string_view>

namespace tallyhop::platform::gtk {

class DownloadSaver {
public:
    // Shows one notification: a title and a body.
    using Notify = std::function<void(const std::string& title, const std::string& body)>;

    // Takes every download of `context`; both must outlive this object.
    DownloadSaver(WebKitWebContext* context, Notify notify);
    ~DownloadSaver();
    DownloadSaver(const DownloadSaver&) = delete;
    DownloadSaver& operator=(const DownloadSaver&) = delete;

private:
    static void download_started_cb(WebKitWebContext*, WebKitDownload* download, gpointer self);

    WebKitWebContext* m_context;
    Notify m_notify;
};

// The user's download folder: XDG_DOWNLOAD_DIR, else ~/Downloads.
std::filesystem::path download_folder();

// A file name that is safe to create in a folder: the last path segment of `suggested`, without
// control characters; "download" when nothing is left.
std::string safe_file_name(std::string_view suggested);

// The n-th candidate for `name`: n = 0 is the name itself, then "stem (n).ext".
std::string numbered_name(const std::string& name, int n);

}  // namespace tallyhop::platform::gtk
