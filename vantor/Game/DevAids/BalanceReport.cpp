/*
 * Turns a list of run summaries into statistics and writes them as plain text, JSON or an HTML
 * page. Distributions, Endings and Achievements work their results out anew from runs at each
 * call, so nothing is cached and a change to runs shows at once. The three writers build on them;
 * the page also sends the values through Histogram and Bars, which draw the charts as inline SVG.
 */
#include "vantor/Game/DevAids/BalanceReport.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <numeric>

#include "engine/core/Text.h"

namespace Vantor::Game::DevAids {
namespace {

// Trims the text that TwoDecimals gives. The zeros stop at the dot, so 100.00 becomes 100 and not
// 1; -0.001 comes out as -0.00, then -0, and is given as 0.
std::string Num(double v) {
  std::string s = TwoDecimals(v);
  // 12.00 -> 12, 0.50 -> 0.5: the page and the JSON read better.
  if (s.find('.') != std::string::npos) {
    while (s.back() == '0') s.pop_back();
    if (s.back() == '.') s.pop_back();
  }
  return s == "-0" ? "0" : s;
}

// Escapes text for use between tags and inside double-quoted attributes, where Bars puts its
// caption. Use it once per text: a second pass would escape the ampersands of the first.
std::string Html(const std::string& s) {
  std::string out;
  for (char c : s) {
    switch (c) {
      case '<':
        out += "&lt;";
        break;
      case '>':
        out += "&gt;";
        break;
      case '&':
        out += "&amp;";
        break;
      case '"':
        out += "&quot;";
        break;
      default:
        out += c;
    }
  }
  return out;
}

Distribution Make(std::string name, std::string unit, std::vector<double> values) {
  Distribution d{std::move(name), std::move(unit), std::move(values)};
  // Without values the four figures stay at 0; front() and the division by n need at least one
  // value.
  if (d.values.empty()) return d;
  // Sorts a copy, since d.values must stay in the order of the runs: ToJson writes it so, and the
  // value at an index belongs to the perRun entry at the same index.
  std::vector<double> sorted = d.values;
  std::sort(sorted.begin(), sorted.end());
  d.min = sorted.front();
  d.max = sorted.back();
  const size_t n = sorted.size();
  // An even count has no middle value, so the two nearest are averaged: 1, 2, 3 and 10 give 2.5,
  // while their mean is 4.
  d.median = n % 2 ? sorted[n / 2] : (sorted[n / 2 - 1] + sorted[n / 2]) / 2;
  d.mean = std::accumulate(sorted.begin(), sorted.end(), 0.0) / static_cast<double>(n);
  return d;
}

// A bar chart: labels under the bars, counts above them.
std::string Bars(const std::vector<std::pair<std::string, int>>& bars, const std::string& caption) {
  const int w = 640, h = 220, left = 40, bottom = 40, top = 20;
  // Starts at 1 so that bars whose counts are all 0 do not divide by zero below.
  int most = 1;
  for (auto& b : bars) most = std::max(most, b.second);
  const double slot =
      bars.empty() ? 0 : static_cast<double>(w - left - 10) / static_cast<double>(bars.size());
  std::string svg = engine::Format(
      "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"{0}\" height=\"{1}\" role=\"img\" "
      "aria-label=\"{2}\">\n",
      w, h, Html(caption));
  svg += engine::Format("<line x1=\"{0}\" y1=\"{1}\" x2=\"{2}\" y2=\"{1}\" stroke=\"#444\"/>\n", left,
                        h - bottom, w - 10);
  svg += engine::Format("<text x=\"4\" y=\"{0}\" font-size=\"11\">{1}</text>\n", top + 4, most);
  for (size_t i = 0; i < bars.size(); ++i) {
    // The tallest bar fills the 160 pixels between the margins: with most at 12, a count of 3 is
    // 40 high. In SVG y grows downwards, so that bar's top lies at 180 - 40 = 140.
    const double bh = static_cast<double>(h - bottom - top) * bars[i].second / most;
    const double x = left + slot * static_cast<double>(i) + slot * 0.1;
    svg += engine::Format(
        "<rect x=\"{0}\" y=\"{1}\" width=\"{2}\" height=\"{3}\" fill=\"#4a7fb5\"><title>{4}: "
        "{5}</title></rect>\n",
        Num(x), Num(h - bottom - bh), Num(slot * 0.8), Num(bh), Html(bars[i].first), bars[i].second);
    if (bars[i].second > 0)
      svg += engine::Format("<text x=\"{0}\" y=\"{1}\" font-size=\"11\" text-anchor=\"middle\">{2}</text>\n",
                            Num(x + slot * 0.4), Num(h - bottom - bh - 3), bars[i].second);
    svg += engine::Format("<text x=\"{0}\" y=\"{1}\" font-size=\"10\" text-anchor=\"middle\">{2}</text>\n",
                          Num(x + slot * 0.4), h - bottom + 14, Html(bars[i].first));
  }
  return svg + "</svg>\n";
}

// Ten equal bins from the smallest to the largest value.
std::vector<std::pair<std::string, int>> Histogram(const Distribution& d) {
  const int kBins = 10;
  std::vector<std::pair<std::string, int>> bins;
  if (d.values.empty()) return bins;
  // Equal values would give a width of 0, by which the bin index is divided below; the width is
  // then 1.
  const double width = d.max > d.min ? (d.max - d.min) / kBins : 1;
  // Bars are labelled by where their range starts; whole numbers once the
  // ranges are wide enough.
  auto edge = [&](double v) {
    return width >= 2 ? std::to_string(static_cast<long>(std::floor(v))) : Num(v);
  };
  for (int i = 0; i < kBins; ++i) bins.emplace_back(edge(d.min + width * i), 0);
  // The largest value lands one past the last bin and is pulled back into it: from 0 to 50 the
  // width is 5, and 50 / 5 = 10 becomes bin 9.
  for (double v : d.values) ++bins[std::min(kBins - 1, static_cast<int>((v - d.min) / width))].second;
  // Equal values all sit in the first bin; the nine empty ones after it would show ranges that no
  // run reached.
  if (d.max == d.min) bins.resize(1);
  return bins;
}

// A length above 1 means that an entry already follows the brace and a comma is due. The map keeps
// its keys sorted, so equal counts give equal text.
std::string JsonCounts(const std::map<std::string, int>& m) {
  std::string out = "{";
  for (auto& [k, v] : m) out += (out.size() > 1 ? ", " : "") + JsonString(k) + ": " + std::to_string(v);
  return out + "}";
}

}  // namespace

// Gives one value per run to each list. Keep the order of the result: BalanceBounds reads the
// first two entries by index, and ToHtml takes the last one as the distance.
std::vector<Distribution> BalanceReport::Distributions() const {
  std::vector<double> time, hits, coins, gifts, distance;
  for (const RunSummary& r : runs) {
    time.push_back(r.drivingTime);
    hits.push_back(r.hits);
    coins.push_back(r.coinsCollected);
    gifts.push_back(r.giftsTaken);
    distance.push_back(r.distance);
  }
  return {Make("driving time", "s", time), Make("hits", "", hits), Make("coins collected", "", coins),
          Make("gifts taken", "", gifts), Make("distance", "m", distance)};
}

std::map<std::string, int> BalanceReport::Endings() const {
  std::map<std::string, int> m;
  for (const RunSummary& r : runs) ++m[r.ending];
  return m;
}

// A run adds one for each achievement it lists, so the counts together can exceed the number of
// runs.
std::map<std::string, int> BalanceReport::Achievements() const {
  std::map<std::string, int> m;
  for (const RunSummary& r : runs)
    for (const std::string& a : r.achievementsUnlocked) ++m[a];
  return m;
}

// The ending must match exactly: 3 of 12 runs give 0.25. Without runs the share is 0 rather than 0
// / 0.
double BalanceReport::ShareEnding(const std::string& ending) const {
  if (runs.empty()) return 0;
  return static_cast<double>(
             std::count_if(runs.begin(), runs.end(), [&](auto& r) { return r.ending == ending; })) /
         static_cast<double>(runs.size());
}

double BalanceReport::ShareReaching(double distance) const {
  if (runs.empty()) return 0;
  return static_cast<double>(
             std::count_if(runs.begin(), runs.end(), [&](auto& r) { return r.distance >= distance; })) /
         static_cast<double>(runs.size());
}

std::string BalanceReport::ToText() const {
  // Takes the seeds to run on from firstSeed without gaps: 12 runs from 1 end at 12. Without runs
  // size() - 1 would wrap round, so the last seed is then firstSeed.
  const uint32_t last = firstSeed + static_cast<uint32_t>(runs.empty() ? 0 : runs.size() - 1);
  std::string out =
      engine::Format("level: {0}, {1} runs, seeds {2}..{3}\n", level, runs.size(), firstSeed, last);
  for (const Distribution& d : Distributions()) {
    char row[160];
    // Padding names to 16 characters and numbers to 8 lines the rows up; snprintf cuts a row that
    // outgrows the buffer.
    std::snprintf(row, sizeof row, "%-16s min %8.2f  median %8.2f  mean %8.2f  max %8.2f\n", d.name.c_str(),
                  d.min, d.median, d.mean, d.max);
    out += row;
  }
  out += "endings:\n";
  for (auto& [name, n] : Endings()) out += engine::Format("  {0} {1}\n", name, n);
  out += "achievements reached:\n";
  for (auto& [name, n] : Achievements()) out += engine::Format("  {0} {1}\n", name, n);
  return out;
}

std::string BalanceReport::ToJson() const {
  std::string out = engine::Format("{\"level\": {0}, \"runs\": {1}, \"firstSeed\": {2}, \"distributions\": {",
                                   JsonString(level), runs.size(), firstSeed);
  bool first = true;
  for (const Distribution& d : Distributions()) {
    std::string values;
    for (double v : d.values) values += (values.empty() ? "" : ", ") + Num(v);
    out += engine::Format(
        "{0}{1}: {\"unit\": {2}, \"min\": {3}, \"median\": {4}, \"mean\": {5}, \"max\": {6}, \"values\": "
        "[{7}]}",
        first ? "" : ", ", JsonString(d.name), JsonString(d.unit), Num(d.min), Num(d.median), Num(d.mean),
        Num(d.max), values);
    first = false;
  }
  out += "}, \"endings\": " + JsonCounts(Endings()) + ", \"achievements\": " + JsonCounts(Achievements());
  std::string seeds;
  for (const RunSummary& r : runs)
    seeds +=
        (seeds.empty() ? "" : ", ") + engine::Format("{\"seed\": {0}, \"ended\": {1}, \"distance\": {2}}",
                                                     r.seed, JsonString(r.ending), Num(r.distance));
  return out + ", \"perRun\": [" + seeds + "]}";
}

// Bars escapes its own labels and caption, so they are passed to it raw; the level and the names
// written straight into the page go through Html here.
std::string BalanceReport::ToHtml() const {
  const uint32_t last = firstSeed + static_cast<uint32_t>(runs.empty() ? 0 : runs.size() - 1);
  std::string out = engine::Format(
      "<!DOCTYPE html>\n<html lang=\"en\"><head><meta charset=\"utf-8\">\n<title>Balance: {0}</title>\n"
      "<style>body{font-family:sans-serif;max-width:720px;margin:2em auto;color:#222}"
      "table{border-collapse:collapse}td,th{padding:2px 10px;text-align:right}"
      "th:first-child,td:first-child{text-align:left}h2{margin-top:1.6em}</style>\n</head><body>\n"
      "<h1>Balance of {0}</h1>\n<p>{1} autopilot runs, seeds {2} to {3}.</p>\n",
      Html(level), runs.size(), firstSeed, last);
  const auto dists = Distributions();
  out += "<table><tr><th></th><th>min</th><th>median</th><th>mean</th><th>max</th></tr>\n";
  for (const Distribution& d : dists)
    out += engine::Format("<tr><td>{0}{1}</td><td>{2}</td><td>{3}</td><td>{4}</td><td>{5}</td></tr>\n",
                          Html(d.name), d.unit.empty() ? "" : " (" + d.unit + ")", Num(d.min), Num(d.median),
                          Num(d.mean), Num(d.max));
  out += "</table>\n";

  const auto endingCounts = Endings();
  const std::vector<std::pair<std::string, int>> endings(endingCounts.begin(), endingCounts.end());
  out += "<h2>How runs ended</h2>\n" + Bars(endings, "runs per ending");
  for (const Distribution& d : dists) {
    if (d.name == "distance") continue;
    out += "<h2>" + Html(d.name) + (d.unit.empty() ? "" : " (" + d.unit + ")") + "</h2>\n" +
           Bars(Histogram(d), d.name + ": runs per range");
  }
  const Distribution& dist = dists.back();
  out += "<h2>Where along the road runs ended (m)</h2>\n" + Bars(Histogram(dist), "runs per distance range");
  const auto achievedCounts = Achievements();
  const std::vector<std::pair<std::string, int>> achieved(achievedCounts.begin(), achievedCounts.end());
  out += "<h2>Achievements reached</h2>\n";
  // Without achievements a sentence takes the place of the chart, which would be a bare axis.
  out += achieved.empty() ? std::string("<p>None.</p>\n") : Bars(achieved, "runs per achievement");
  return out + "</body></html>\n";
}

}  // namespace Vantor::Game::DevAids
