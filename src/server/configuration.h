// Every setting of the program in one place: command-line flags, which may
// also come from a TOML or INI file given with --config (the example in
// config/lanteva.example.toml lists each with its default).
#pragma once

#include <CLI/CLI.hpp>

#include <chrono>
#include <cstddef>
#include <filesystem>
#include <string>
#include <vector>

namespace lanteva::server {

struct Configuration {
  std::string listen = "127.0.0.1:8080";
  std::filesystem::path data = "./data";
  std::string db;                   // "" until resolved: sqlite:<data>/lanteva.db
  std::filesystem::path site;       // "" until resolved: <data>/site
  std::filesystem::path assets;     // "" until resolved: the installed site files, or the repository's site/
  unsigned workers = 0;             // 0 until resolved: the hardware threads, twice them on PostgreSQL
  unsigned session_timeout_minutes = 20;
  std::size_t max_header_bytes = 8 * 1024;
  std::size_t max_body_bytes = 16 * 1024 * 1024;
  std::size_t max_upload_bytes = 1024 * 1024;  // largest picture the upload receivers store
  unsigned request_timeout_seconds = 30;
  // Lets the collection fetch loopback and private addresses (a test site
  // on 127.0.0.1); link-local and metadata addresses stay refused.
  bool fetch_private_addresses = false;
  // Seconds one page may spend fetching remote pages and pictures in all.
  unsigned fetch_deadline_seconds = 60;
  std::size_t max_request_keys = 1000;
  std::size_t max_sessions = 100'000;
  std::size_t max_connections = 10'000;
  std::size_t max_connections_per_address = 0;  // 0: a quarter of max_connections
  std::vector<std::string> server_names;     // Host names answered; empty: any
  std::vector<std::string> trusted_proxies;  // balancer addresses whose X-Forwarded-Proto counts
  // "memory" (one process) or "database" (several processes on one PostgreSQL).
  std::string session_store = "memory";
  // Folder of the collection run's files; "" keeps them beside the collection page.
  std::filesystem::path run_folder;
  // The four start-up settings the component builds its connection text from.
  std::string sql_server, sql_user, sql_password, sql_database;
};

// Adds the flags to app (and --config); the values land in configuration.
void add_configuration_options(CLI::App& app, Configuration& configuration);

// Fills the settings whose defaults derive from others.
void resolve_defaults(Configuration& configuration);

struct ListenAddress {
  std::string host;
  unsigned short port = 0;
};
// "host:port" or "[v6]:port"; throws std::invalid_argument saying what is wrong.
ListenAddress parse_listen_address(const std::string& text);

}  // namespace lanteva::server
