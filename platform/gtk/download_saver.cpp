#include "platform/gtk/download_saver.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <memory>
#include <system_error>

namespace tallyhop::platform::gtk {
namespace {

constexpr int most_candidates = 10000;

// One download in flight; deleted when WebKit is done with it.
struct PendingDownload {
    DownloadSaver::Notify* notify;
    std::filesystem::path folder;
    std::string name;               // the wanted file name
    std::filesystem::path partial;  // where the data goes until it is complete
    bool failed = false;
};

// Creates a new empty hidden file next to the final name, never replacing one.
std::filesystem::path create_partial(const std::filesystem::path& folder, const std::string& name) {
    std::string pattern = (folder / ("." + name + ".XXXXXX.part")).string();
    const int fd = mkostemps(pattern.data(), 5, O_CLOEXEC);
    if (fd < 0) {
        return {};
    }
    close(fd);
    return pattern;
}

// Gives the finished file the first free numbered name. link() fails instead of replacing a file
// that appeared meanwhile; a file system without hard links gets a checked rename.
std::filesystem::path publish(const std::filesystem::path& partial,
                              const std::filesystem::path& folder, const std::string& name) {
    for (int n = 0; n < most_candidates; ++n) {
        const std::filesystem::path candidate = folder / numbered_name(name, n);
        if (link(partial.c_str(), candidate.c_str()) == 0) {
            unlink(partial.c_str());
            return candidate;
        }
        if (errno == EEXIST) {
            continue;
        }
        std::error_code exists_error;
        if (!std::filesystem::exists(candidate, exists_error) && !exists_error &&
            std::rename(partial.c_str(), candidate.c_str()) == 0) {
            return candidate;
        }
    }
    return {};
}

void notify(const PendingDownload& pending, const std::string& title, const std::string& body) {
    if (*pending.notify) {
        (*pending.notify)(title, body);
    }
}

gboolean decide_destination_cb(WebKitDownload* download, const char* suggested, gpointer data) {
    auto* pending = static_cast<PendingDownload*>(data);
    pending->name = safe_file_name(suggested != nullptr ? suggested : "");
    std::error_code error;
    std::filesystem::create_directories(pending->folder, error);
    pending->partial = create_partial(pending->folder, pending->name);
    if (pending->partial.empty()) {
        std::fprintf(stderr, "tallyhop: cannot save a download in %s\n", pending->folder.c_str());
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
    if (!pending->partial.empty()) {
        unlink(pending->partial.c_str());
    }
    std::fprintf(stderr, "tallyhop: download of %s failed: %s\n", pending->name.c_str(),
                 error->message);
    if (!g_error_matches(error, WEBKIT_DOWNLOAD_ERROR, WEBKIT_DOWNLOAD_ERROR_CANCELLED_BY_USER)) {
        notify(*pending, "Download failed", pending->name + ": " + error->message);
    }
}

void finished_cb(WebKitDownload*, gpointer data) {
    std::unique_ptr<PendingDownload> pending(static_cast<PendingDownload*>(data));
    if (pending->failed || pending->partial.empty()) {
        return;
    }
    const std::filesystem::path saved = publish(pending->partial, pending->folder, pending->name);
    if (saved.empty()) {
        std::fprintf(stderr, "tallyhop: cannot name the download %s in %s; it stays as %s\n",
                     pending->name.c_str(), pending->folder.c_str(), pending->partial.c_str());
        notify(*pending, "Download kept under a temporary name", pending->partial.string());
        return;
    }
    notify(*pending, "Download finished",
           saved.filename().string() + " is in " + pending->folder.string());
}

}  // namespace

std::filesystem::path download_folder() {
    const char* folder = g_get_user_special_dir(G_USER_DIRECTORY_DOWNLOAD);
    if (folder != nullptr && *folder != '\0') {
        return folder;
    }
    return std::filesystem::path(g_get_home_dir()) / "Downloads";
}

std::string safe_file_name(std::string_view suggested) {
    const std::size_t slash = suggested.find_last_of("/\\");
    std::string_view last =
        slash == std::string_view::npos ? suggested : suggested.substr(slash + 1);
    std::string name;
    for (char c : last) {
        if (static_cast<unsigned char>(c) >= 0x20 && c != 0x7f) {
            name += c;
        }
    }
    if (name.empty() || name == "." || name == "..") {
        return "download";
    }
    return name;
}

std::string numbered_name(const std::string& name, int n) {
    if (n == 0) {
        return name;
    }
    // The extension is what follows the last dot, unless the dot starts the name.
    const std::size_t dot = name.find_last_of('.');
    const bool has_extension = dot != std::string::npos && dot > 0;
    const std::string stem = has_extension ? name.substr(0, dot) : name;
    const std::string extension = has_extension ? name.substr(dot) : "";
    return stem + " (" + std::to_string(n) + ")" + extension;
}

DownloadSaver::DownloadSaver(WebKitWebContext* context, Notify notify)
    : m_context(context), m_notify(std::move(notify)) {
    g_signal_connect(context, "download-started", G_CALLBACK(download_started_cb), this);
}

DownloadSaver::~DownloadSaver() {
    g_signal_handlers_disconnect_by_data(m_context, this);
}

void DownloadSaver::download_started_cb(WebKitWebContext*, WebKitDownload* download,
                                        gpointer self) {
    auto* saver = static_cast<DownloadSaver*>(self);
    auto* pending = new PendingDownload{&saver->m_notify, download_folder(), {}, {}};
    g_signal_connect(download, "decide-destination", G_CALLBACK(decide_destination_cb), pending);
    g_signal_connect(download, "failed", G_CALLBACK(failed_cb), pending);
    // "finished" comes last, after a failure too; it releases the record.
    g_signal_connect(download, "finished", G_CALLBACK(finished_cb), pending);
}

}  // namespace tallyhop::platform::gtk
