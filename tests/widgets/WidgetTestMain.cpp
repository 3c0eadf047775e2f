#include "app/HorolanApplication.h"

#include <QEventLoop>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

// A test whose program asked the application to end (a fatal start) outside
// the application's loop leaves that request standing: every later modal
// dialog would return at once. Only the application's own loop clears it.
class EndRequestReset : public ::testing::EmptyTestEventListener {
    void OnTestEnd(const ::testing::TestInfo &) override
    {
        QEventLoop probe;
        QTimer::singleShot(0, &probe, [&probe] { probe.exit(0); });
        if (probe.exec() == 0)
            return;
        QTimer::singleShot(0, qApp, [] { QCoreApplication::exit(0); });
        QCoreApplication::exec();
    }
};

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    HorolanApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    ::testing::UnitTest::GetInstance()->listeners().Append(new EndRequestReset);
    return RUN_ALL_TESTS();
}
