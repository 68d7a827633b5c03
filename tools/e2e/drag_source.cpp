// A window to drag things from in the end-to-end runs, as a file manager or
// a browser would: pressing the mouse on it and moving starts one drag of
//
//   pw-drag-source --files PATH...   local files (text/uri-list)
//   pw-drag-source --text TEXT       plain text
//   pw-drag-source --url URL         a web address
//   pw-drag-source --uri-list LIST   a text/uri-list of exactly these bytes
//                                    (comment lines, any host, %XX escapes,
//                                    bytes that are not UTF-8), as other
//                                    programs send one
//
// Its window, titled "pw-drag-source", sits at the screen's top-left corner.
// When the drag ends it prints what the target did ("copy", "move", "link"
// or "ignore"), and exits two seconds later.

#include <QApplication>
#include <QDrag>
#include <QFileInfo>
#include <QLabel>
#include <QMimeData>
#include <QMouseEvent>
#include <QTimer>
#include <QUrl>

#include <cstdio>
#include <utility>

namespace {

// Hands out a text/uri-list as the bytes it was given: QMimeData::setData
// would read them as UTF-8 addresses and write its own list back.
class RawUriList : public QMimeData {
public:
    explicit RawUriList(QByteArray list) : list_(std::move(list)) {}
    QStringList formats() const override { return {QStringLiteral("text/uri-list")}; }
    bool hasFormat(const QString& format) const override { return formats().contains(format); }

protected:
    QVariant retrieveData(const QString& format, QMetaType) const override
    {
        return format == QLatin1String("text/uri-list") ? QVariant(list_) : QVariant();
    }

private:
    QByteArray list_;
};

class DragSource : public QLabel {
public:
    explicit DragSource(QMimeData* data) : data_(data)
    {
        setWindowTitle(QStringLiteral("pw-drag-source"));
        setText(QStringLiteral("drag me"));
        setAlignment(Qt::AlignCenter);
        resize(120, 80);
        move(0, 0);
    }
    ~DragSource() override { delete data_; }

protected:
    void mousePressEvent(QMouseEvent* event) override { pressedAt_ = event->position().toPoint(); }

    void mouseMoveEvent(QMouseEvent* event) override
    {
        if (!(event->buttons() & Qt::LeftButton) || !data_ ||
            (event->position().toPoint() - pressedAt_).manhattanLength() < QApplication::startDragDistance())
            return;
        auto* drag = new QDrag(this);
        drag->setMimeData(data_);
        data_ = nullptr;  // the drag owns it now
        const Qt::DropAction action = drag->exec(Qt::CopyAction | Qt::MoveAction | Qt::LinkAction, Qt::CopyAction);
        const char* name = action == Qt::CopyAction   ? "copy"
                           : action == Qt::MoveAction ? "move"
                           : action == Qt::LinkAction ? "link"
                                                      : "ignore";
        std::printf("%s\n", name);
        std::fflush(stdout);
        // The target may still be reading the dropped data from this
        // window: stay a moment before leaving.
        QTimer::singleShot(2000, qApp, &QApplication::quit);
    }

private:
    QMimeData* data_;
    QPoint pressedAt_;
};

}  // namespace

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    const QStringList args = QApplication::arguments().mid(1);
    if (args.size() < 2) {
        std::fprintf(stderr, "usage: pw-drag-source --files PATH... | --text TEXT | --url URL | --uri-list LIST\n");
        return 2;
    }
    QMimeData* data = nullptr;
    if (args[0] == QLatin1String("--uri-list")) {
        // The bytes of the argument itself: what Qt decoded may have lost some.
        data = new RawUriList(QByteArray(argv[argc - 1]));
    } else if (args[0] == QLatin1String("--files")) {
        QList<QUrl> urls;
        for (const QString& path : args.mid(1))
            urls << QUrl::fromLocalFile(QFileInfo(path).absoluteFilePath());
        data = new QMimeData;
        data->setUrls(urls);
    } else if (args[0] == QLatin1String("--text")) {
        data = new QMimeData;
        data->setText(args[1]);
    } else if (args[0] == QLatin1String("--url")) {
        data = new QMimeData;
        data->setUrls({QUrl(args[1])});
    } else {
        std::fprintf(stderr, "unknown kind %s\n", qPrintable(args[0]));
        return 2;
    }
    DragSource source(data);
    source.show();
    return QApplication::exec();
}
