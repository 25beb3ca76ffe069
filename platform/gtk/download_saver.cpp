/*
 * Takes a browser context's downloads from the first signal to the finished file. When a download
 * starts, the gate decides from the latest user gestures whether to admit it; an admitted one gets
 * a heap record that is handed to its three signal handlers. The destination step picks a name and
 * creates the partial file, the failure step marks the record and removes that file, and the
 * finish step publishes the file and frees the record. The handlers therefore share their state
 * through the record, and the record reaches the notifier through a pointer into the saver.
 */
#include "platform/gtk/download_saver.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <memory>
#include <string_view>
#include <system_error>

#include "base/diagnostic_text.h"
#include "platform/download_files.h"
#include "platform/download_names.h"
#include "platform/gtk/gettext_translation.h"

namespace tallyhop::platform::gtk {
namespace {

// WebKit writes to the destination's name plus ".wkdownload" until the data is complete.
constexpr std::size_t longest_partial_name =
    longest_file_name - std::string_view(".wkdownload").size();

// One download in flight; deleted when WebKit is done with it.
struct PendingDownload {
    // Points into the DownloadSaver that admitted the download, so that saver has to outlive each
    // download still in flight.
    DownloadSaver::Notify* notify;
    std::filesystem::path folder;
    std::string name;               // the wanted file name
    // Stays empty until a partial file was created; the failure and finish handlers read empty as
    // "nothing on disk".
    std::filesystem::path partial;  // where the data goes until it is complete
    // Set by failed_cb so that finished_cb, which runs after it, does not publish a broken file.
    bool failed = false;
};

// Creates a new empty hidden file next to the final name, never replacing one.
std::filesystem::path create_partial(const std::filesystem::path& folder, const std::string& name) {
    // The pattern has to be a writable string: mkostemps puts the generated characters into it,
    // and the same string is then returned as the path.
    std::string pattern = (folder / partial_file_pattern(name, longest_partial_name)).string();
    // The suffix length tells mkostemps how many trailing characters to leave alone. O_CLOEXEC
    // keeps the descriptor out of any program started meanwhile.
    const int fd = mkostemps(pattern.data(), partial_file_suffix_length, O_CLOEXEC);
    if (fd < 0) {
        // An empty path is the failure result, covering a missing or unwritable folder.
        return {};
    }
    // Only the file's existence is needed, since it reserves the name; WebKit opens the file
    // itself.
    close(fd);
    return pattern;
}

// `title` is English, translated here.
void notify(const PendingDownload& pending, std::string_view title, const std::string& body) {
    // An empty std::function would throw when called, so a saver without a notifier just stays
    // silent.
    if (*pending.notify) {
        (*pending.notify)(translation().translate(title), body);
    }
}

// Returning TRUE tells WebKit that the destination has been dealt with here, on the cancelling
// path too.
gboolean decide_destination_cb(WebKitDownload* download, const char* suggested, gpointer data) {
    auto* pending = static_cast<PendingDownload*>(data);
    pending->name = safe_file_name(suggested != nullptr ? suggested : "");
    std::error_code error;
    // The error is not looked at here: if the folder could not be made, create_partial fails next
    // and that check handles both cases.
    std::filesystem::create_directories(pending->folder, error);
    pending->partial = create_partial(pending->folder, pending->name);
    if (pending->partial.empty()) {
        std::fprintf(stderr, "tallyhop: cannot save a download in %s\n", pending->folder.c_str());
        // Cancelling leads through the failure and finish handlers, which find `partial` empty and
        // so have no file to remove or publish.
        webkit_download_cancel(download);
        return TRUE;
    }
    g_autofree char* uri = g_filename_to_uri(pending->partial.c_str(), nullptr, nullptr);
    // The partial file is ours (created empty above), so WebKit may write over it.
    webkit_download_set_allow_overwrite(download, TRUE);
    webkit_download_set_destination(download, uri);
    return TRUE;
}

void failed_cb(WebKitDownload*, GError* error, gpointer data) {
    auto* pending = static_cast<PendingDownload*>(data);
    pending->failed = true;
    // The download can fail before a destination was chosen, and then there is no file to remove.
    if (!pending->partial.empty()) {
        unlink(pending->partial.c_str());
    }
    std::fprintf(stderr, "tallyhop: download of %s failed: %s\n",
                 diagnostic_text(pending->name, max_diagnostic_text_bytes).c_str(),
                 diagnostic_text(error->message, max_diagnostic_text_bytes).c_str());
    // A cancelled download is logged but raises no notification; other errors are shown with the
    // file name and WebKit's message.
    if (!g_error_matches(error, WEBKIT_DOWNLOAD_ERROR, WEBKIT_DOWNLOAD_ERROR_CANCELLED_BY_USER)) {
        notify(*pending, translatable("Download failed"), pending->name + ": " + error->message);
    }
}

void finished_cb(WebKitDownload*, gpointer data) {
    // Takes ownership of the record, so every return below frees it. No handler may use the record
    // after this one.
    std::unique_ptr<PendingDownload> pending(static_cast<PendingDownload*>(data));
    if (pending->failed || pending->partial.empty()) {
        return;
    }
    // The final name is settled now rather than at the start, and the result carries the path
    // really used, whose file name may differ from the wanted one.
    const auto saved = publish_download(pending->partial, pending->folder, pending->name);
    if (!saved) {
        std::fprintf(stderr, "tallyhop: cannot name the download %s in %s; it stays as %s\n",
                     diagnostic_text(pending->name, max_diagnostic_text_bytes).c_str(),
                     pending->folder.c_str(),
                     diagnostic_text(pending->partial.string(), max_diagnostic_text_bytes).c_str());
        // The data is complete even though the naming failed, so the partial file is kept and the
        // user is told its full path.
        notify(*pending, translatable("Download kept under a temporary name"),
               pending->partial.string());
        return;
    }
    notify(*pending, translatable("Download finished"),
           fill_placeholders(
               translation().translate("{file} is in {folder}"),
               {{"file", saved->filename().string()}, {"folder", pending->folder.string()}}));
}

}  // namespace

std::filesystem::path download_folder() {
    const char* folder = g_get_user_special_dir(G_USER_DIRECTORY_DOWNLOAD);
    // GLib returns null when no download directory is configured.
    if (folder != nullptr && *folder != '\0') {
        return folder;
    }
    return std::filesystem::path(g_get_home_dir()) / "Downloads";
}

DownloadSaver::DownloadSaver(WebKitWebContext* context, Notify notify)
    : m_context(context), m_notify(std::move(notify)) {
    g_signal_connect(context, "download-started", G_CALLBACK(download_started_cb), this);
}

DownloadSaver::~DownloadSaver() {
    // The handlers carry a bare `this`, so they must be gone from the context before the object
    // is.
    g_signal_handlers_disconnect_by_data(m_context, this);
}

void DownloadSaver::watch_gestures(GtkWidget* web_view) {
    // Connected before the web view's own handlers, and never stopping the event.
    g_signal_connect(web_view, "key-press-event", G_CALLBACK(user_input_cb), this);
    g_signal_connect(web_view, "button-press-event", G_CALLBACK(user_input_cb), this);
}

gboolean DownloadSaver::user_input_cb(GtkWidget*, GdkEvent*, gpointer self) {
    // Only the time of the gesture is recorded; the gate compares it with the moment a download
    // starts.
    static_cast<DownloadSaver*>(self)->m_gate.user_gesture(DownloadGate::Clock::now());
    return FALSE;
}

void DownloadSaver::download_started_cb(WebKitWebContext*, WebKitDownload* download,
                                        gpointer self) {
    auto* saver = static_cast<DownloadSaver*>(self);
    const DownloadAdmission admission = saver->m_gate.admit(DownloadGate::Clock::now());
    // A refused download is cancelled before a record exists or a handler is connected, so nothing
    // needs freeing. An empty notice means it is refused without a word.
    if (!admission.allowed) {
        webkit_download_cancel(download);
        if (!admission.notice.empty()) {
            std::fprintf(stderr, "tallyhop: download refused: %s\n", admission.notice.c_str());
            if (saver->m_notify) {
                saver->m_notify(translation().translate("Download refused"),
                                refusal_notice(admission.refusal, translation()));
            }
        }
        return;
    }
    // Ownership passes to the signal handlers; finished_cb takes it back. The name and partial
    // path start empty and are filled in by decide_destination_cb.
    auto* pending = new PendingDownload{&saver->m_notify, download_folder(), {}, {}};
    g_signal_connect(download, "decide-destination", G_CALLBACK(decide_destination_cb), pending);
    g_signal_connect(download, "failed", G_CALLBACK(failed_cb), pending);
    // "finished" comes last, after a failure too; it releases the record.
    g_signal_connect(download, "finished", G_CALLBACK(finished_cb), pending);
}

}  // namespace tallyhop::platform::gtk
