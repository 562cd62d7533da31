#include "LogSink.h"

#include "FrmShowError.h"
#include "LogTexts.h"
#include "lumvek/LogConstants.h"
#include "qzcom/ErrorInfo.h"
#include "qzhost/GeneralDate.h"
#include "qzhost/Services.h"

#include <initializer_list>

namespace lumvek {

namespace host = qz::host;

namespace {

// Every write opens the file, writes its lines and closes it again.
void appendLines(const LogTarget& target, std::initializer_list<std::u16string_view> lines) {
    auto file = host::services().files().open(target.filePath(), host::OpenMode::Append, errorSource);
    for (std::u16string_view line : lines)
        file->writeLine(line);
    file->close();
}

void showErrorForm(const std::u16string& text) {
    FrmShowError form;
    form.setMsgError(text);
    form.showModal();
}

// Log type 1: lines of the log file.
class FileSink final : public LogSink {
public:
    void start(const LogTarget& target, _LogEnvironment& env) const override {
        VARIANT_BOOL append = VARIANT_FALSE;
        qz::check(env.get_getAppendMode(&append), errorSource);
        auto file = host::services().files().open(
            target.filePath(), append != VARIANT_FALSE ? host::OpenMode::Append : host::OpenMode::Anew,
            errorSource);
        file->writeLine(std::u16string(initLine) + logTime());
        file->close();
    }
    void write(const LogTarget& target, const std::u16string& text, bool show) const override {
        appendLines(target, {text});
        if (show)
            showErrorForm(text);
    }
    // The file is opened before the lines are asked for: it is created even when they fail.
    void header(const LogTarget& target, const HeaderLines& lines) const override {
        auto file = host::services().files().open(target.filePath(), host::OpenMode::Append, errorSource);
        lines([&](std::u16string_view line) { file->writeLine(line); });
        file->close();
    }
    void close(const LogTarget& target) const override {
        appendLines(target, {std::u16string(closeLine) + logTime()});
    }
    void dispose(const LogTarget& target) const override {
        write(target,
              std::u16string(sessionRule) + std::u16string(lineEnd) + std::u16string(sessionEndLine) +
                  logTime(),
              false);
    }
};

// Log type 4: entries of the application event log, events as errors and headers as information.
class EventLogSink final : public LogSink {
public:
    // The target of the event logging: the path followed directly by the file name.
    void start(const LogTarget& target, _LogEnvironment&) const override {
        host::services().eventLog().start(std::u16string(target.path) + std::u16string(target.fileName));
    }
    void write(const LogTarget&, const std::u16string& text, bool show) const override {
        host::services().eventLog().entry(text, host::EventType::Error);
        if (show)
            showErrorForm(text);
    }
    void header(const LogTarget&, const HeaderLines& lines) const override {
        lines([](std::u16string_view line) {
            host::services().eventLog().entry(line, host::EventType::Information);
        });
    }
    void close(const LogTarget&) const override {}
    void dispose(const LogTarget& target) const override {
        host::services().eventLog().stop(target.fileName);
    }
};

// Log type 2: each event in the error form, whatever the caller asks; nothing is written.
class FormSink final : public LogSink {
public:
    void start(const LogTarget&, _LogEnvironment&) const override {}
    void write(const LogTarget&, const std::u16string& text, bool) const override { showErrorForm(text); }
    void header(const LogTarget&, const HeaderLines&) const override {}
    void close(const LogTarget&) const override {}
    void dispose(const LogTarget&) const override {}
};

// Every other log type, and a handler that has read none: nothing anywhere.
class NullSink final : public LogSink {
public:
    void start(const LogTarget&, _LogEnvironment&) const override {}
    void write(const LogTarget&, const std::u16string&, bool) const override {}
    void header(const LogTarget&, const HeaderLines&) const override {}
    void close(const LogTarget&) const override {}
    void dispose(const LogTarget&) const override {}
};

const FileSink fileSink;
const EventLogSink eventLogSink;
const FormSink formSink;
const NullSink nullSink;

} // namespace

std::u16string LogTarget::filePath() const {
    std::u16string joined;
    joined.reserve(path.size() + 1 + fileName.size());
    return joined.append(path).append(u"\\").append(fileName);
}

const LogSink& sinkFor(SHORT logType) {
    switch (static_cast<LogType>(logType)) {
    case LogType::Normal:
        return fileSink;
    case LogType::EventViewer:
        return eventLogSink;
    case LogType::User:
        return formSink;
    }
    return nullSink;
}

std::u16string logTime() {
    return host::generalDate(host::services().clock().now());
}

} // namespace lumvek
