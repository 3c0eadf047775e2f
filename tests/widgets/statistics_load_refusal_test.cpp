// "Load File" given something that is not a regular file: a FIFO would block
// the window and the counting for good, a device would fill the memory. Both
// show as a file that cannot be read, at once, and the counting goes on.
#include <QElapsedTimer>
#include <QTableView>
#include <QTableWidget>

#include <memory>

#include "app/Program.h"
#include "shell/TForm1.h"
#include "statistics/TFormStatistics.h"
#include "WidgetTestSupport.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace horolan::test {
namespace {

TEST(StatisticsLoadRefusal, AFifoOrADeviceShowsAsAnUnreadableFileAndTheCountingGoesOn)
{
    TestEnvironment t;
    writeAll(t.env.dataFilePath, "[init]\nstartdata=01.03.2026\n[data]\n14.03.2026=1\n");
    auto program = std::make_unique<Program>(t.env);
    TForm1 *form1 = &program->mainWindow();
    TFormStatistics *window = &program->statisticsWindow();
    runStartSequence(*program);
    window->show();
    auto *grid = window->findChild<QTableView *>(QStringLiteral("StringGrid1"));
    auto *list = window->findChild<QTableWidget *>(QStringLiteral("ValueListEditor1"));
    ASSERT_TRUE(grid && list);

    const QString fifo = t.dir.filePath(QStringLiteral("fifo.ini"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    const int writer = ::open(QFile::encodeName(fifo).constData(), O_RDWR | O_NONBLOCK); // bytes wait, no end comes
    ASSERT_GE(writer, 0);
    const QByteArray waiting = "[init]\nstartdata=01.03.2026\nstopdata=02.03.2026\n";
    ASSERT_EQ(::write(writer, waiting.constData(), size_t(waiting.size())), waiting.size());

    const struct {
        const char *name;
        QString path;
    } cases[] = {{"a FIFO", fifo}, {"a character device", QStringLiteral("/dev/zero")}};
    int minutes = 0;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        MessageBoxAnswer noBox;
        QElapsedTimer clock;
        clock.start();
        window->BuildStatistics(c.path); // what "Load File" runs on the chosen path
        EXPECT_LT(clock.elapsed(), 1000);
        QCoreApplication::processEvents();
        EXPECT_FALSE(noBox.seen) << noBox.text.toStdString();
        EXPECT_EQ(grid->model()->headerData(1, Qt::Horizontal).toString(), QStringLiteral("1.2003"));
        EXPECT_EQ(list->rowCount(), 0);

        minutes += 30;
        t.ticks.advanceMinutes(30);
        form1->Refresh1Click();
        EXPECT_EQ(IniStore(t.env.dataFilePath).readNumber("data", "15.03.2026", -1, t.env.format), minutes / 60.0);
    }
    QByteArray left(4096, '\0');
    EXPECT_EQ(::read(writer, left.data(), size_t(left.size())), waiting.size()) << "the FIFO was read";
    ::close(writer);
}

} // namespace
} // namespace horolan::test
