#include "app/AppContext.h"

#include <algorithm>

#include "jog/PortOutput.h"
#include "jog/wiring/ParallelPort.h"
#include "platform/framework/MessageBox.h"
#include "platform/framework/WinConstants.h"
#include "platform/port/PortReporter.h"
#include "platform/scope/TrainFigures.h"

namespace app {

CAppContext::CAppContext(port::CPortRouter& router)
    : m_router(router)
{
}

CAppContext::~CAppContext()
{
    m_observers.clear();
    // The trace takes the last writes and is closed while the reports can still be told.
    m_pTrace.reset();
    if (m_bHoldsReports) port::SetReporter({});
}

void CAppContext::HoldReports()
{
    m_bHoldsReports = true;
    port::SetReporter([this](const std::string& text) { m_earlyReports.push_back(text); });
}

void CAppContext::Start()
{
    if (m_bHoldsReports) {
        // The boxes wait for the dialog's loop: a report may come in the middle of a train.
        port::SetReporter([](const std::string& text) { afx::PostMessageBox(text, MB_ICONEXCLAMATION | MB_OK); });
        for (const std::string& text : m_earlyReports) port::Report(text);
        m_earlyReports.clear();
    }
    m_router.Resolve(static_cast<std::uint16_t>(lpt::kLpt1Address));
    if (!m_pTrace) m_pTrace = scope::TraceFromEnvironment(m_router);
}

void CAppContext::EndRun(const char* signalName, const TrainOutcome* cut)
{
    // A motor driver holds a high step or direction line: the next train
    // would begin without its first edge.
    for (const std::uint16_t address : port::kLogicalAddresses) {
        const port::CPortRecord* record = m_router.Record(address);
        if (record && record->Decoder().Lines() != lpt::kAllLow) WritePortByte(address, lpt::kAllLow);
    }
    if (!m_pTrace) return;
    if (!cut) {
        m_pTrace->End();
        return;
    }
    const auto index = static_cast<std::size_t>(
        std::find(port::kLogicalAddresses.begin(), port::kLogicalAddresses.end(), cut->port)
        - port::kLogicalAddresses.begin());
    // A port lost in the train got only the writes before the loss.
    int writes = cut->writes;
    const port::CPortRecord* record = m_router.Record(cut->port);
    if (record && record->Lost() && !m_bLostBeforeTrain) {
        const std::uint64_t reached = record->Lost()->writes - m_nTrainFirstWrite;
        writes = static_cast<int>(std::min<std::uint64_t>(static_cast<std::uint64_t>(writes), reached));
    }
    // Every other write is a pulse, the first one included.
    const scope::CRecordingText::TrainCut train{index, signalName, (writes + 1) / 2, m_nTrainWrites / 2};
    m_pTrace->End(&train);
}

void CAppContext::RemoveObserver(const TrainObserver& observer)
{
    std::erase(m_observers, &observer);
}

void CAppContext::BeforeTrain(const TrainStart& train)
{
    m_nTrainWrites = train.writes;
    const port::CPortRecord* record = m_router.Record(train.port);
    m_nTrainFirstWrite = record ? record->Log().Total() : 0;
    m_bLostBeforeTrain = record && record->Lost();
    for (TrainObserver* observer : m_observers) observer->BeforeTrain(train);
    if (m_pPriority) m_pPriority->BeforeTrain(train);
}

std::optional<double> CAppContext::AfterTrain(const TrainOutcome& train)
{
    if (m_pPriority) m_pPriority->AfterTrain(train);
    // A port that lost its hardware in the train is simulated from the next write on.
    m_router.BetweenTrains();
    if (train.end == TrainEnd::Cut && m_onTrainCut) {
        m_onTrainCut(train);
        return std::nullopt;
    }
    if (m_pTrace) m_pTrace->Append();
    std::optional<double> edgeNs;
    if (const port::CPortRecord* record = m_router.Record(train.port)) {
        edgeNs = scope::MedianEdgeSpacing(record->Log(), static_cast<std::size_t>(train.writes));
    }
    for (TrainObserver* observer : m_observers) observer->AfterTrain(train);
    return edgeNs;
}

}  // namespace app
