// The picture of the last train: its plot shows the record's edges as they
// are, however many share a pixel, and it saves as files others can read.

#include <cstdint>
#include <filesystem>
#include <string>

#include <QImageReader>
#include <QSvgRenderer>
#include <gtest/gtest.h>

#include "platform/monitor/LogicStrip.h"
#include "platform/monitor/SpacingPlot.h"
#include "platform/monitor/TrainPicture.h"
#include "platform/port/record/PortRecord.h"
#include "tests/support/TempFolder.h"

namespace {

constexpr std::uint64_t kEdgeNs = 30;
constexpr std::uint64_t kStallNs = 64000;

// A train of `writes` writes 30 ns apart on the X step line, the write
// numbered `stalled` of them 64 µs late, as a port that stalls once gives it.
struct StalledTrain {
    StalledTrain(std::size_t writes, std::size_t stalled, std::size_t capacity = 4096)
        : record(capacity)
    {
        record.Record(1000, 0x00);  // an earlier write: the train need not start the log
        std::uint64_t ns = 5000;
        from = record.Log().Total();
        for (std::size_t write = 0; write < writes; ++write) {
            ns += write == stalled ? kStallNs : kEdgeNs;
            record.Record(ns, write % 2 ? 0x00 : 0x02);
        }
    }
    monitor::TrainSpan Span() const { return {&record.Log(), from, record.Log().Total(), 0x00}; }

    port::CPortRecord record;
    std::uint64_t from = 0;
};

TEST(TrainPicture, PlotsEveryGapOfTheRecordWhateverTheWidth)
{
    struct Case {
        const char* name;
        std::size_t writes;
        std::size_t stalled;
        int columns;
        std::size_t capacity;
        std::size_t gaps;
    };
    const Case cases[] = {
        {"800 writes into 200 columns: four gaps a column", 800, 433, 200, 4096, 799},
        {"wider than the train: a column a gap", 800, 433, 2000, 4096, 799},
        {"the stall on the last write", 800, 799, 333, 4096, 799},
        {"the ring kept only the last 500 writes", 800, 700, 200, 500, 499},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const StalledTrain train(c.writes, c.stalled, c.capacity);
        const monitor::SpacingColumns plot = monitor::ColumnsOf(train.Span(), c.columns);
        EXPECT_EQ(plot.gaps, c.gaps);
        EXPECT_EQ(plot.largestNs, static_cast<double>(kStallNs));
        // Gap k ends at write k of the part kept.
        EXPECT_EQ(plot.largestAt, c.stalled - (c.writes - 1 - c.gaps));
        EXPECT_EQ(plot.highest.size(), std::min<std::size_t>(c.gaps, static_cast<std::size_t>(c.columns)));
        // The stall shows in exactly one column, and every other column at the edges' spacing.
        std::size_t stalledColumns = 0;
        for (std::size_t column = 0; column < plot.highest.size(); ++column) {
            if (plot.highest[column] == static_cast<double>(kStallNs)) {
                ++stalledColumns;
                continue;
            }
            EXPECT_EQ(plot.highest[column], static_cast<double>(kEdgeNs)) << "column " << column;
            EXPECT_EQ(plot.lowest[column], static_cast<double>(kEdgeNs)) << "column " << column;
        }
        EXPECT_EQ(stalledColumns, 1u);
        EXPECT_EQ(train.Span().MovedLines(), 0x02);
    }

    const monitor::TrainSpan none;
    EXPECT_EQ(monitor::ColumnsOf(none, 100).gaps, 0u);
    const StalledTrain single(1, 5);
    EXPECT_EQ(monitor::ColumnsOf(single.Span(), 100).gaps, 0u);
}

TEST(TrainPicture, SavesAPngOrSvgThatReadsBackAndTellsAFileItCannotWrite)
{
    TempFolder folder;
    const StalledTrain train(800, 433);
    monitor::CTrainPicture picture;
    picture.resize(600, 300);
    picture.Show(train.Span(), {static_cast<double>(kEdgeNs), 10.0 * kEdgeNs});

    const std::filesystem::path png = folder.Path() / "fahrt.png";
    ASSERT_FALSE(picture.Save(png, 640));
    QImageReader reader(QString::fromStdString(png.string()));
    EXPECT_EQ(reader.format(), "png");
    const QImage image = reader.read();
    ASSERT_FALSE(image.isNull()) << reader.errorString().toStdString();
    EXPECT_EQ(image.width(), 640);
    // The marked gap: red pixels, which nothing else in the picture is.
    bool red = false;
    for (int y = 0; y < image.height() && !red; ++y) {
        for (int x = 0; x < image.width() && !red; ++x) {
            const QColor colour = image.pixelColor(x, y);
            red = colour.red() > 180 && colour.green() < 80 && colour.blue() < 80;
        }
    }
    EXPECT_TRUE(red) << "the stall is marked";

    const std::filesystem::path svg = folder.Path() / "fahrt.svg";
    ASSERT_FALSE(picture.Save(svg, 640));
    QSvgRenderer renderer(QString::fromStdString(svg.string()));
    EXPECT_TRUE(renderer.isValid());
    EXPECT_EQ(renderer.viewBox().width(), 640);

    const std::filesystem::path missing = folder.Path() / "no-such-folder" / "fahrt.png";
    const scope::FileError error = picture.Save(missing);
    EXPECT_EQ(error.german.rfind("Die Datei „" + missing.string() + "“ lässt sich nicht anlegen", 0), 0u)
        << error.german;
    EXPECT_FALSE(std::filesystem::exists(missing));
}

TEST(TrainPicture, ZoomsToASinglePulseAndBackToTheWholeTrain)
{
    const StalledTrain train(800, 433);
    monitor::CLogicStrip strip;
    strip.Show(train.Span(), static_cast<double>(kEdgeNs));
    const double whole = strip.ViewSpan();
    EXPECT_EQ(whole, static_cast<double>(799 * kEdgeNs - kEdgeNs + kStallNs));
    for (int step = 0; step < 30; ++step) strip.Zoom(0.5, 1.0);
    EXPECT_EQ(strip.ViewSpan(), 2.0 * kEdgeNs) << "one high and one low";
    EXPECT_EQ(strip.ViewFrom() + strip.ViewSpan(), whole) << "zoomed at the right edge";
    strip.ShowWholeTrain();
    EXPECT_EQ(strip.ViewFrom(), 0);
    EXPECT_EQ(strip.ViewSpan(), whole);
}

}  // namespace
