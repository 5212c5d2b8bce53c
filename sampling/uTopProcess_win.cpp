#include "sampling/uTopProcess_win.h"

#include <windows.h>
#include <tlhelp32.h>
#include <winternl.h>

#include <algorithm>
#include <cstddef>
#include <string>
#include <cstring>

#include "base/WinHandles_win.h"
#include "base/uDynCalls_win.h"

namespace {

constexpr ULONG kSystemProcessInformation = 5;
constexpr LONG kInfoLengthMismatch = static_cast<LONG>(0xC0000004);
constexpr std::size_t kMaxBufferBytes = 64u << 20;

std::int64_t Now100ns() {
  LARGE_INTEGER count, frequency;
  QueryPerformanceCounter(&count);
  QueryPerformanceFrequency(&frequency);
  const std::int64_t f = frequency.QuadPart > 0 ? frequency.QuadPart : 1;
  return count.QuadPart / f * 10'000'000 + count.QuadPart % f * 10'000'000 / f;
}

std::uint64_t FileTimeValue(const FILETIME& t) {
  return (static_cast<std::uint64_t>(t.dwHighDateTime) << 32) | t.dwLowDateTime;
}

}  // namespace

bool TProcessReader::Read(ProcessSnapshot& out) {
  out.Processes.clear();
  if (!systemFailed_ && ReadFromSystem(out)) return true;
  out.Processes.clear();
  return ReadFromToolHelp(out);
}

bool TProcessReader::ReadFromSystem(ProcessSnapshot& out) {
  const auto query = dyn::NtQuerySystemInformation();
  if (!query) {
    systemFailed_ = true;
    return false;
  }
  if (buffer_.empty()) buffer_.resize(64 * 1024 / sizeof(std::uint64_t));
  LONG status = 0;
  ULONG returned = 0;
  for (;;) {
    const ULONG bytes = static_cast<ULONG>(buffer_.size() * sizeof(std::uint64_t));
    returned = 0;
    status = query(kSystemProcessInformation, buffer_.data(), bytes, &returned);
    if (status != kInfoLengthMismatch) break;
    // The list grew since the size was asked: room for it and some more.
    std::size_t want = std::max<std::size_t>(returned, bytes) + bytes / 2;
    if (want > kMaxBufferBytes) {
      systemFailed_ = true;
      return false;
    }
    buffer_.resize((want + sizeof(std::uint64_t) - 1) / sizeof(std::uint64_t));
  }
  out.Time100ns = Now100ns();
  if (status < 0) {
    systemFailed_ = true;
    return false;
  }
  const auto* base = reinterpret_cast<const unsigned char*>(buffer_.data());
  const std::size_t size = buffer_.size() * sizeof(std::uint64_t);
  std::size_t offset = 0;
  for (;;) {
    if (offset + sizeof(SYSTEM_PROCESS_INFORMATION) > size) break;
    SYSTEM_PROCESS_INFORMATION info;
    std::memcpy(&info, base + offset, sizeof info);
    ProcessTime p;
    p.Pid = static_cast<std::uint32_t>(reinterpret_cast<std::uintptr_t>(info.UniqueProcessId));
    p.CreateTime = static_cast<std::uint64_t>(info.CreateTime.QuadPart);
    p.CpuTime = static_cast<std::uint64_t>(info.UserTime.QuadPart) +
                static_cast<std::uint64_t>(info.KernelTime.QuadPart);
    const auto* name = reinterpret_cast<const unsigned char*>(info.ImageName.Buffer);
    const std::size_t nameBytes = info.ImageName.Length & ~1u;
    // The name lies in the same buffer; anything else is not read.
    if (name >= base && name + nameBytes <= base + size) {
      p.Name.resize(nameBytes / sizeof(wchar_t));
      std::memcpy(p.Name.data(), name, nameBytes);
    } else if (p.Pid == 4) {
      p.Name = L"System";
    }
    if (p.Name.empty() && p.Pid != 0) p.Name = L"#" + std::to_wstring(p.Pid);
    out.Processes.push_back(std::move(p));
    if (info.NextEntryOffset == 0) break;
    offset += info.NextEntryOffset;
  }
  return !out.Processes.empty();
}

bool TProcessReader::ReadFromToolHelp(ProcessSnapshot& out) {
  UniqueFileHandle snapshot(CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0));
  out.Time100ns = Now100ns();
  if (!snapshot) return false;
  PROCESSENTRY32W entry{};
  entry.dwSize = sizeof entry;
  for (BOOL more = Process32FirstW(snapshot.get(), &entry); more;
       more = Process32NextW(snapshot.get(), &entry)) {
    if (entry.th32ProcessID == 0) continue;
    UniqueKernelHandle process(
        OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, entry.th32ProcessID));
    if (!process) continue;
    FILETIME created, ended, kernel, user;
    if (!GetProcessTimes(process.get(), &created, &ended, &kernel, &user)) continue;
    ProcessTime p;
    p.Pid = entry.th32ProcessID;
    p.CreateTime = FileTimeValue(created);
    p.CpuTime = FileTimeValue(kernel) + FileTimeValue(user);
    entry.szExeFile[MAX_PATH - 1] = L'\0';
    p.Name = entry.szExeFile;
    out.Processes.push_back(std::move(p));
  }
  return !out.Processes.empty();
}
