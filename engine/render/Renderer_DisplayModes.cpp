#include "Renderer_DisplayModes.h"

#include <cstdio>
#include <iterator>

#include "Core_File.h"
#include "PAL_FileSystem.h"
#include "Renderer_DebugReports.h"

namespace Renderer {
namespace {

template <typename Map>
typename Map::const_iterator FirstAtLeast(const Map& map, const typename Map::key_type& key) {
  const auto found = map.lower_bound(key);
  return found != map.end() ? found : std::prev(map.end());
}

Core::String Format(const char* format, std::int32_t value) {
  char text[32];
  std::snprintf(text, sizeof text, format, value);
  return Core::String(text);
}

}  // namespace

DisplayModes::DisplayModes(const std::vector<DisplayMode>& modes) : modes(modes) {
  for (const DisplayMode& mode : modes) byDepth[mode.colorBits];
  for (const DisplayMode& mode : modes) {
    byDepth[mode.colorBits][Resolution(mode.width, mode.height)].insert(mode.refreshRate);
  }
}

DisplayMode DisplayModes::GetCurrentDisplayMode() { return OS::GetDesktopDisplayMode(); }

DisplayMode DisplayModes::FindBestMode(const DisplayMode& wish) const {
  if (byDepth.empty()) return wish;
  const auto depth = FirstAtLeast(byDepth, wish.colorBits);
  const ResolutionMap& resolutions = depth->second;
  if (resolutions.empty()) return wish;
  // The first resolution at or after (w, h) in (width, height) order: an exact
  // width with the first height at least as tall, else the narrowest wider one.
  const Resolution resolution = FirstAtLeast(resolutions, Resolution(wish.width, wish.height))->first;
  const RefreshRates& rates = resolutions.at(resolution);
  const auto rate = rates.lower_bound(wish.refreshRate);
  const std::int32_t refreshRate = rate != rates.end() ? *rate : *rates.rbegin();
  return DisplayMode{resolution.first, resolution.second, depth->first, refreshRate};
}

std::vector<std::int32_t> DisplayModes::GetColorDepths() const {
  std::vector<std::int32_t> depths;
  for (const auto& entry : byDepth) depths.push_back(entry.first);
  return depths;
}

std::vector<DisplayModes::Resolution> DisplayModes::GetResolutions(std::int32_t depth) const {
  std::vector<Resolution> resolutions;
  const auto found = byDepth.find(depth);
  if (found == byDepth.end()) return resolutions;
  for (const auto& entry : found->second) resolutions.push_back(entry.first);
  return resolutions;
}

std::vector<std::int32_t> DisplayModes::GetRefreshRates(std::int32_t depth, const Resolution& resolution) const {
  const auto found = byDepth.find(depth);
  if (found == byDepth.end()) return {};
  const auto rates = found->second.find(resolution);
  if (rates == found->second.end()) return {};
  return std::vector<std::int32_t>(rates->second.begin(), rates->second.end());
}

Core::String DisplayModes::FormatReport() const {
  Core::String report = "Color Bits    Resolution    Refresh Rates\n==========    ==========    =============\n";
  for (const auto& [depth, resolutions] : byDepth) {
    report += Format("%d\n", depth);
    for (const auto& [resolution, rates] : resolutions) {
      report += Format("%17d", resolution.first) + " X " + Format("%4d", resolution.second) + "    ";
      for (const std::int32_t rate : rates) report += Format("%d ", rate);
      report += "\n";
    }
  }
  return report;
}

void DisplayModes::WriteReport() const {
  if (!AreDebugReportsOn()) return;
  Core::DiskFile file;
  if (!file.Open(PAL::GetExecutableDirectory() + "\\DisplayModes.txt", 1)) return;
  const Core::String report = FormatReport();
  file.Write(report.data(), static_cast<int>(report.size()));
}

}  // namespace Renderer
