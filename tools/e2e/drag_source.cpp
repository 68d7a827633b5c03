// A window to drag things from in the end-to-end runs, as a file manager or
// a browser would: pressing the mouse on it and moving starts one drag of
//
//   pw-drag-source --files PATH...   local files (text/uri-list)
//   pw-drag-source --text TEXT       plain text
//   pw-drag-source --url URL         a web address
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

namespace {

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
        std::fprintf(stderr, "usage: pw-drag-source --files PATH... | --text TEXT | --url URL\n");
        return 2;
    }
    auto* data = new QMimeData;
    if (args[0] == QLatin1String("--files")) {
        QList<QUrl> urls;
        for (const QString& path : args.mid(1))
            urls << QUrl::fromLocalFile(QFileInfo(path).absoluteFilePath());
        data->setUrls(urls);
    } else if (args[0] == QLatin1String("--text")) {
        data->setText(args[1]);
    } else if (args[0] == QLatin1String("--url")) {
        data->setUrls({QUrl(args[1])});
    } else {
        std::fprintf(stderr, "unknown kind %s\n", qPrintable(args[0]));
        return 2;
    }
    DragSource source(data);
    source.show();
    return QApplication::exec();
}
