// The device address book as the colleague's "save" reads it, on 2,000
// generated contacts in the vCard file of the app's Library:
// - the book read and every contact made a colleague, beside reading the
//   file and splitting it into its lines;
// - a colleague matched by mobile (found in the last contact) and by name
//   (found nowhere, so every name is searched), beside a plain loop of
//   std::string::find over the same fields.
#include "BenchWorld.h"
#include "BenchFolder.h"
#include "contacts/QZABPersonActionHelper.h"
#include "platform/core/AppHome.h"
#include "platform/device/AddressBook.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

constexpr int kDeviceBookBenchContacts = 2000;

struct DeviceBookBenchData {
  BenchFolder folder{"device-book-bench"};
  QZABPersonActionHelper::Persons contacts;
  // The fields the match reads, for the plain loop.
  std::vector<std::string> mobiles, names;
  bool ok = false;

  DeviceBookBenchData() {
    if (!folder.made()) return;
    platform::AppHome::setRoot(folder.path());
    const std::string path = platform::device::AddressBook::path();
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    std::ofstream out(path, std::ios::binary);
    static const char* const kFamily[] = {"张", "王", "李", "赵", "刘", "陈", "杨", "黄"};
    static const char* const kGiven[] = {"伟", "芳", "娜", "敏", "静", "强", "磊", "洋", "艳", "军"};
    for (int i = 0; i < kDeviceBookBenchContacts; ++i) {
      char mobile[16];
      std::snprintf(mobile, sizeof mobile, "139%08d", i);
      out << "BEGIN:VCARD\r\nVERSION:3.0\r\nN:" << kFamily[i % 8] << ";" << kGiven[i % 10] << i << ";;;\r\n"
          << "TEL;TYPE=mobile:+86 " << mobile << "\r\nTEL;TYPE=work:010-" << 60000000 + i << "\r\n"
          << "EMAIL;TYPE=work:person" << i << "@example.org\r\nX-RECORD-ID:" << i + 1 << "\r\nEND:VCARD\r\n";
    }
    out.close();
    contacts = QZABPersonActionHelper::_allLocalABContacts();
    for (const auto& c : contacts) {
      mobiles.push_back(c->mobileNumbers().value_or(""));
      names.push_back(c->name.value_or(""));
    }
    ok = contacts.size() == static_cast<size_t>(kDeviceBookBenchContacts);
  }
};

DeviceBookBenchData& deviceBookBenchData() {
  DeviceBookBenchData& data = bench_world::held<DeviceBookBenchData>();
  platform::AppHome::setRoot(data.folder.path());
  return data;
}

std::shared_ptr<QZABPerson> deviceBookBenchColleague() {
  auto p = QZABPerson::initWithType(QZABPerson::kTypeColleagues);
  p->name = "欧阳修远";
  p->mobiles = std::vector<std::string>{"13700000000", "139-0000-1999"};
  return p;
}

void BM_DeviceBookRead(benchmark::State& state) {
  auto& data = deviceBookBenchData();
  if (!data.ok) return state.SkipWithError("the book was not written");
  for (auto _ : state) {
    auto contacts = QZABPersonActionHelper::_allLocalABContacts();
    benchmark::DoNotOptimize(contacts.data());
  }
}
BENCHMARK(BM_DeviceBookRead)->Unit(benchmark::kMillisecond);

void BM_DeviceBookReadBareLines(benchmark::State& state) {
  auto& data = deviceBookBenchData();
  if (!data.ok) return state.SkipWithError("the book was not written");
  const std::string path = platform::device::AddressBook::path();
  for (auto _ : state) {
    std::ifstream in(path, std::ios::binary);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    benchmark::DoNotOptimize(lines.data());
  }
}
BENCHMARK(BM_DeviceBookReadBareLines)->Unit(benchmark::kMillisecond);

void BM_DeviceBookMatch(benchmark::State& state) {
  auto& data = deviceBookBenchData();
  if (!data.ok) return state.SkipWithError("the book was not written");
  auto colleague = deviceBookBenchColleague();
  for (auto _ : state) {
    auto byMobile = QZABPersonActionHelper::_matchABPersonIn(colleague, data.contacts);
    colleague->mobiles = std::vector<std::string>{"13700000000"};
    auto byName = QZABPersonActionHelper::_matchABPersonIn(colleague, data.contacts);
    colleague->mobiles = std::vector<std::string>{"13700000000", "139-0000-1999"};
    if (byMobile.size() != 1 || !byName.empty()) return state.SkipWithError("unexpected match");
    benchmark::DoNotOptimize(byMobile.data());
  }
}
BENCHMARK(BM_DeviceBookMatch)->Unit(benchmark::kMicrosecond);

// The anchor: the same three passes (two mobiles, then the name) as plain finds.
void BM_DeviceBookMatchBareFind(benchmark::State& state) {
  auto& data = deviceBookBenchData();
  if (!data.ok) return state.SkipWithError("the book was not written");
  for (auto _ : state) {
    size_t found = 0;
    for (const std::string key : {"13700000000", "13900001999", "13700000000"})
      for (const auto& m : data.mobiles) found += m.find(key) != std::string::npos;
    for (const auto& n : data.names) found += n.find("欧阳修远") != std::string::npos;
    benchmark::DoNotOptimize(found);
  }
}
BENCHMARK(BM_DeviceBookMatchBareFind)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCH_WORLD_MAIN()
