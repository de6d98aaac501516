/*
 * Puts the print destination interface over a destination text and the CUPS calls. A
 * PortDestination works out its base and route once, when it is made, and answers from them;
 * Submit hands a whole side to the queue and returns a CupsSpoolerJob, which keeps the queue and
 * job number to poll or cancel it.
 */
#include "host/lpt/spooler_destination.h"

#include "host/lpt/cups_jobs.h"
#include "host/lpt/route.h"

namespace tvx::host {
namespace {

class CupsSpoolerJob : public SpoolerJob {
 public:
  CupsSpoolerJob(std::string queue, int job) : queue_(std::move(queue)), job_(job) {}
  JobStatus Poll() override { return CupsJob(queue_, job_); }
  void Cancel() override { CupsCancel(queue_, job_); }

 private:
  std::string queue_;
  int job_;
};

class PortDestination : public PrintDestination {
 public:
  explicit PortDestination(const std::string& destination)
      : base_(DestinationBase(destination)), route_(RouteOf(destination)) {}
  const PortRoute& Route() const override { return route_; }
  bool Margins(double widthPoints, double heightPoints, SheetMargins& margins) const override {
    // For any other route, or a queue whose margins are not known, the caller's margins stay
    // untouched.
    if (route_.Kind != RouteKind::CupsPdf) return false;
    const CupsMargins queue = CupsMediaMargins(route_.Target, widthPoints, heightPoints);
    if (queue.Known) margins = {queue.Left, queue.Right, queue.Top, queue.Bottom};
    return queue.Known;
  }
  std::unique_ptr<SpoolerJob> Submit(const SideDocument& side, std::string& error) override {
    if (base_.rfind("cups:", 0) != 0) {
      error = base_.empty() ? "no printer is set" : base_ + " is no printer queue";
      return nullptr;
    }
    const int job = CupsPrint(route_.Target, side, error);
    // Job number 0 means that no job was made.
    if (job == 0) return nullptr;
    return std::make_unique<CupsSpoolerJob>(route_.Target, job);
  }

 private:
  std::string base_;
  PortRoute route_;
};

}  // namespace

std::unique_ptr<SpoolerJob> SpoolerJobOf(const std::string& queue, int job) {
  return std::make_unique<CupsSpoolerJob>(queue, job);
}

std::unique_ptr<PrintDestination> DestinationOf(const std::string& destination) {
  return std::make_unique<PortDestination>(destination);
}

}  // namespace tvx::host
