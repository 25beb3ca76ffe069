// Where downloads go, and that none is ever lost: each file gets a name of its own in the user's
// download folder ("report.pdf", then "report (1).pdf", ...; the rules are in
// platform/download_names.h), an existing file is never replaced, the data arrives in a hidden
// partial file that becomes the final name only when the download has finished, and the user is
// told about each one (a desktop notification). Only downloads shortly after the user's own key
// press or click in a web view are saved, a few per gesture (platform/download_gate.h).
#pragma once

#include <webkit2/webkit2.h>

#include <filesystem>
#include <functional>
#include <string>

#include "platform/download_gate.h"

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

    // Counts the user's key presses and clicks in `web_view` as gestures that allow downloads.
    // The widget may go before this object; this object must not go before the widget.
    void watch_gestures(GtkWidget* web_view);

private:
    static void download_started_cb(WebKitWebContext*, WebKitDownload* download, gpointer self);
    static gboolean user_input_cb(GtkWidget*, GdkEvent*, gpointer self);

    WebKitWebContext* m_context;
    Notify m_notify;
    DownloadGate m_gate;
};

// The user's download folder: XDG_DOWNLOAD_DIR, else ~/Downloads.
std::filesystem::path download_folder();

}  // namespace tallyhop::platform::gtk
