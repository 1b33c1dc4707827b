// The CLAP plug-in interface as this plug-in and our host tool use it: the entry record, the
// plug-in factory, the plug-in and host records, audio buffers and events, the state streams and
// the extensions we offer (audio ports, parameters, state, editor, latency, timer and file
// descriptor callbacks) or ask the host for (parameters, editor, state, timers, file descriptors,
// thread check).
//
// Written from the published interface description, not taken from any header. Every record is a
// plain C record in the platform's own layout: pointers and doubles keep their natural alignment,
// so a double in a record sits on 8 bytes on Windows but on 4 on 32-bit Linux. The layouts are
// checked below for 64-bit targets and for 32-bit Windows and Linux. Functions use the C calling
// convention (cdecl on 32-bit Windows). Texts are UTF-8 with a terminating zero.
//
// Threads: each function pointer names the thread it may be called on: [main] the host's main
// thread, [audio] the thread processing the instance (one at a time), [any] any thread, several at
// once.
#pragma once

#include <cstddef>
#include <cstdint>

#if defined(_WIN32)
#define CLAP_CALL __cdecl
#define CLAP_EXPORT // exported by the module definition file
#else
#define CLAP_CALL
#define CLAP_EXPORT __attribute__((visibility("default")))
#endif

// ---- Versions and identifiers ----------------------------------------------------------------

struct clap_version_t {
    uint32_t major;
    uint32_t minor;
    uint32_t revision;
};

// The interface version this code follows; any version with major 1 or more understands it.
inline constexpr clap_version_t kClapVersion{1, 2, 0};
constexpr bool clapVersionIsCompatible(const clap_version_t& v) {
    return v.major >= 1;
}

using clap_id = uint32_t;
inline constexpr clap_id kClapInvalidId = 0xFFFFFFFFu;

inline constexpr std::size_t kClapNameSize = 256;
inline constexpr std::size_t kClapPathSize = 1024;

// ---- Streams ---------------------------------------------------------------------------------

// A source of saved state. read answers the bytes read (at most size, possibly fewer), 0 at the
// end of the stream and -1 on an error.
struct clap_istream {
    void* ctx;
    int64_t(CLAP_CALL* read)(const clap_istream* stream, void* buffer, uint64_t size);
};

// A sink for saved state. write answers the bytes taken (possibly fewer than size) or -1.
struct clap_ostream {
    void* ctx;
    int64_t(CLAP_CALL* write)(const clap_ostream* stream, const void* buffer, uint64_t size);
};

// ---- Events ----------------------------------------------------------------------------------

struct clap_event_header {
    uint32_t size;     // bytes of the whole event, this header included
    uint32_t time;     // frame offset in the block
    uint16_t space_id; // 0: the core events below
    uint16_t type;
    uint32_t flags;
};

inline constexpr uint16_t kClapCoreEventSpace = 0;

// Event types of the core space that we send or read.
inline constexpr uint16_t kClapEventParamValue = 5;
inline constexpr uint16_t kClapEventParamMod = 6;
inline constexpr uint16_t kClapEventParamGestureBegin = 7;
inline constexpr uint16_t kClapEventParamGestureEnd = 8;

// Header flags.
inline constexpr uint32_t kClapEventIsLive = 1u << 0;
inline constexpr uint32_t kClapEventDontRecord = 1u << 1;

struct clap_event_param_value {
    clap_event_header header;
    clap_id param_id;
    void* cookie; // what get_info gave the host, or null
    // The note, port, channel and key addressed; -1 for all. A global value has -1 in each.
    int32_t note_id;
    int16_t port_index;
    int16_t channel;
    int16_t key;
    double value;
};

struct clap_event_param_gesture {
    clap_event_header header;
    clap_id param_id;
};

// Events the host gives a block, in time order. Both functions [audio] (or the thread of flush).
struct clap_input_events {
    void* ctx;
    uint32_t(CLAP_CALL* size)(const clap_input_events* list);
    const clap_event_header*(CLAP_CALL* get)(const clap_input_events* list, uint32_t index);
};

// Events the plug-in gives back, in time order; the host copies each. False when it cannot.
struct clap_output_events {
    void* ctx;
    bool(CLAP_CALL* try_push)(const clap_output_events* list, const clap_event_header* event);
};

// ---- Processing ------------------------------------------------------------------------------

struct clap_audio_buffer {
    float** data32; // one of data32 and data64 is set
    double** data64;
    uint32_t channel_count;
    uint32_t latency;
    uint64_t constant_mask; // bit n: every sample of channel n is the first one
};

struct clap_event_transport; // only passed on; never read here

struct clap_process {
    int64_t steady_time; // frame counter, or -1
    uint32_t frames_count;
    const clap_event_transport* transport;
    const clap_audio_buffer* audio_inputs;
    clap_audio_buffer* audio_outputs;
    uint32_t audio_inputs_count;
    uint32_t audio_outputs_count;
    const clap_input_events* in_events;
    const clap_output_events* out_events;
};

using clap_process_status = int32_t;
inline constexpr clap_process_status kClapProcessError = 0;
inline constexpr clap_process_status kClapProcessContinue = 1;
inline constexpr clap_process_status kClapProcessContinueIfNotQuiet = 2;
inline constexpr clap_process_status kClapProcessTail = 3;
inline constexpr clap_process_status kClapProcessSleep = 4;

// ---- Host ------------------------------------------------------------------------------------

struct clap_host {
    clap_version_t clap_version;
    void* host_data;
    const char* name; // name and version are always set
    const char* vendor;
    const char* url;
    const char* version;
    // [any] One of the host's extension records, or null. Not before the plug-in's init.
    const void*(CLAP_CALL* get_extension)(const clap_host* host, const char* extension_id);
    // [any] Ask for deactivate and activate, for a call of process, for on_main_thread.
    void(CLAP_CALL* request_restart)(const clap_host* host);
    void(CLAP_CALL* request_process)(const clap_host* host);
    void(CLAP_CALL* request_callback)(const clap_host* host);
};

// ---- Plug-in ---------------------------------------------------------------------------------

struct clap_plugin_descriptor {
    clap_version_t clap_version;
    const char* id; // id and name are always set
    const char* name;
    const char* vendor;
    const char* url;
    const char* manual_url;
    const char* support_url;
    const char* version;
    const char* description;
    const char* const* features; // ends with a null pointer
};

struct clap_plugin {
    const clap_plugin_descriptor* desc;
    void* plugin_data;
    // [main] After creation; false: the host destroys the instance.
    bool(CLAP_CALL* init)(const clap_plugin* plugin);
    // [main, inactive]
    void(CLAP_CALL* destroy)(const clap_plugin* plugin);
    // [main, inactive] The rate and the block sizes (1 to INT32_MAX) until deactivate.
    bool(CLAP_CALL* activate)(const clap_plugin* plugin, double sample_rate,
                              uint32_t min_frames_count, uint32_t max_frames_count);
    // [main, active]
    void(CLAP_CALL* deactivate)(const clap_plugin* plugin);
    // [audio, active] Around a run of process calls.
    bool(CLAP_CALL* start_processing)(const clap_plugin* plugin);
    void(CLAP_CALL* stop_processing)(const clap_plugin* plugin);
    // [audio, active]
    void(CLAP_CALL* reset)(const clap_plugin* plugin);
    // [audio, active and processing]
    clap_process_status(CLAP_CALL* process)(const clap_plugin* plugin, const clap_process* process);
    // [any] One of the plug-in's extension records, or null.
    const void*(CLAP_CALL* get_extension)(const clap_plugin* plugin, const char* id);
    // [main] The answer to the host's request_callback.
    void(CLAP_CALL* on_main_thread)(const clap_plugin* plugin);
};

// ---- Entry and factory -----------------------------------------------------------------------

inline constexpr char kClapPluginFactoryId[] = "clap.plugin-factory";

// Every function [any].
struct clap_plugin_factory {
    uint32_t(CLAP_CALL* get_plugin_count)(const clap_plugin_factory* factory);
    const clap_plugin_descriptor*(CLAP_CALL* get_plugin_descriptor)(
        const clap_plugin_factory* factory, uint32_t index);
    // Null for an unknown id. The host record must outlive the instance.
    const clap_plugin*(CLAP_CALL* create_plugin)(const clap_plugin_factory* factory,
                                                 const clap_host* host, const char* plugin_id);
};

// The record a module exports as "clap_entry". init comes first and is paired with deinit;
// neither overlaps any other call into the module. get_factory [any].
struct clap_plugin_entry {
    clap_version_t clap_version;
    bool(CLAP_CALL* init)(const char* plugin_path);
    void(CLAP_CALL* deinit)();
    const void*(CLAP_CALL* get_factory)(const char* factory_id);
};

inline constexpr char kClapEntrySymbol[] = "clap_entry";

// ---- Extension: audio ports ------------------------------------------------------------------

inline constexpr char kClapExtAudioPorts[] = "clap.audio-ports";
inline constexpr char kClapPortStereo[] = "stereo";

inline constexpr uint32_t kClapAudioPortIsMain = 1u << 0;
inline constexpr uint32_t kClapAudioPortSupports64Bits = 1u << 1;
inline constexpr uint32_t kClapAudioPortPrefers64Bits = 1u << 2;
inline constexpr uint32_t kClapAudioPortRequiresCommonSampleSize = 1u << 3;

struct clap_audio_port_info {
    clap_id id;
    char name[kClapNameSize];
    uint32_t flags;
    uint32_t channel_count;
    const char* port_type;
    clap_id in_place_pair; // the port that may share buffers with this one, or kClapInvalidId
};

// Both [main, inactive].
struct clap_plugin_audio_ports {
    uint32_t(CLAP_CALL* count)(const clap_plugin* plugin, bool is_input);
    bool(CLAP_CALL* get)(const clap_plugin* plugin, uint32_t index, bool is_input,
                         clap_audio_port_info* info);
};

// ---- Extension: parameters -------------------------------------------------------------------

inline constexpr char kClapExtParams[] = "clap.params";

inline constexpr uint32_t kClapParamIsStepped = 1u << 0; // whole values only
inline constexpr uint32_t kClapParamIsHidden = 1u << 2;
inline constexpr uint32_t kClapParamIsReadonly = 1u << 3;
inline constexpr uint32_t kClapParamIsAutomatable = 1u << 5;
inline constexpr uint32_t kClapParamIsModulatable = 1u << 10;
inline constexpr uint32_t kClapParamIsEnum = 1u << 16; // stepped, every value has a text

struct clap_param_info {
    clap_id id;
    uint32_t flags;
    void* cookie;
    char name[kClapNameSize];
    char module[kClapPathSize];
    double min_value;
    double max_value;
    double default_value;
};

struct clap_plugin_params {
    // [main]
    uint32_t(CLAP_CALL* count)(const clap_plugin* plugin);
    bool(CLAP_CALL* get_info)(const clap_plugin* plugin, uint32_t param_index,
                              clap_param_info* param_info);
    bool(CLAP_CALL* get_value)(const clap_plugin* plugin, clap_id param_id, double* out_value);
    bool(CLAP_CALL* value_to_text)(const clap_plugin* plugin, clap_id param_id, double value,
                                   char* out_buffer, uint32_t out_buffer_capacity);
    bool(CLAP_CALL* text_to_value)(const clap_plugin* plugin, clap_id param_id,
                                   const char* param_value_text, double* out_value);
    // [audio] while active, else [main]; never at the same time as process.
    void(CLAP_CALL* flush)(const clap_plugin* plugin, const clap_input_events* in,
                           const clap_output_events* out);
};

inline constexpr uint32_t kClapParamRescanValues = 1u << 0;
inline constexpr uint32_t kClapParamRescanText = 1u << 1;
inline constexpr uint32_t kClapParamRescanInfo = 1u << 2;
inline constexpr uint32_t kClapParamRescanAll = 1u << 3;

struct clap_host_params {
    // [main]
    void(CLAP_CALL* rescan)(const clap_host* host, uint32_t flags);
    void(CLAP_CALL* clear)(const clap_host* host, clap_id param_id, uint32_t flags);
    // [any but audio] Ask for a flush (or a process call) to take the plug-in's changes.
    void(CLAP_CALL* request_flush)(const clap_host* host);
};

// ---- Extension: state ------------------------------------------------------------------------

inline constexpr char kClapExtState[] = "clap.state";

// Both [main]; false when the state could not be written or read whole.
struct clap_plugin_state {
    bool(CLAP_CALL* save)(const clap_plugin* plugin, const clap_ostream* stream);
    bool(CLAP_CALL* load)(const clap_plugin* plugin, const clap_istream* stream);
};

struct clap_host_state {
    // [main] The state changed in a way no parameter shows: the project needs saving.
    void(CLAP_CALL* mark_dirty)(const clap_host* host);
};

// ---- Extension: editor -----------------------------------------------------------------------

inline constexpr char kClapExtGui[] = "clap.gui";
inline constexpr char kClapWindowApiWin32[] = "win32"; // an HWND, physical pixels
inline constexpr char kClapWindowApiX11[] = "x11";     // an X11 window id, physical pixels
// The embedded window system of this platform's hosts.
#if defined(_WIN32)
inline constexpr const char* kClapPlatformWindowApi = kClapWindowApiWin32;
#else
inline constexpr const char* kClapPlatformWindowApi = kClapWindowApiX11;
#endif

struct clap_window {
    const char* api;
    union {
        unsigned long x11;
        void* win32;
        void* ptr;
    };
};

struct clap_gui_resize_hints {
    bool can_resize_horizontally;
    bool can_resize_vertically;
    bool preserve_aspect_ratio;
    uint32_t aspect_ratio_width;
    uint32_t aspect_ratio_height;
};

// Every function [main]; sizes in pixels of the window system.
struct clap_plugin_gui {
    bool(CLAP_CALL* is_api_supported)(const clap_plugin* plugin, const char* api, bool is_floating);
    bool(CLAP_CALL* get_preferred_api)(const clap_plugin* plugin, const char** api,
                                       bool* is_floating);
    bool(CLAP_CALL* create)(const clap_plugin* plugin, const char* api, bool is_floating);
    void(CLAP_CALL* destroy)(const clap_plugin* plugin);
    bool(CLAP_CALL* set_scale)(const clap_plugin* plugin, double scale);
    bool(CLAP_CALL* get_size)(const clap_plugin* plugin, uint32_t* width, uint32_t* height);
    bool(CLAP_CALL* can_resize)(const clap_plugin* plugin);
    bool(CLAP_CALL* get_resize_hints)(const clap_plugin* plugin, clap_gui_resize_hints* hints);
    bool(CLAP_CALL* adjust_size)(const clap_plugin* plugin, uint32_t* width, uint32_t* height);
    bool(CLAP_CALL* set_size)(const clap_plugin* plugin, uint32_t width, uint32_t height);
    bool(CLAP_CALL* set_parent)(const clap_plugin* plugin, const clap_window* window);
    bool(CLAP_CALL* set_transient)(const clap_plugin* plugin, const clap_window* window);
    void(CLAP_CALL* suggest_title)(const clap_plugin* plugin, const char* title);
    bool(CLAP_CALL* show)(const clap_plugin* plugin);
    bool(CLAP_CALL* hide)(const clap_plugin* plugin);
};

// Every function [any].
struct clap_host_gui {
    void(CLAP_CALL* resize_hints_changed)(const clap_host* host);
    // True when the host takes the new size (it need not call set_size then).
    bool(CLAP_CALL* request_resize)(const clap_host* host, uint32_t width, uint32_t height);
    bool(CLAP_CALL* request_show)(const clap_host* host);
    bool(CLAP_CALL* request_hide)(const clap_host* host);
    void(CLAP_CALL* closed)(const clap_host* host, bool was_destroyed);
};

// ---- Extension: latency ----------------------------------------------------------------------

inline constexpr char kClapExtLatency[] = "clap.latency";

struct clap_plugin_latency {
    // [main, activating or active] Frames.
    uint32_t(CLAP_CALL* get)(const clap_plugin* plugin);
};

// ---- Extension: timers -----------------------------------------------------------------------

inline constexpr char kClapExtTimerSupport[] = "clap.timer-support";

struct clap_plugin_timer_support {
    // [main]
    void(CLAP_CALL* on_timer)(const clap_plugin* plugin, clap_id timer_id);
};

struct clap_host_timer_support {
    // [main] A periodic timer; the host may lengthen short periods.
    bool(CLAP_CALL* register_timer)(const clap_host* host, uint32_t period_ms, clap_id* timer_id);
    bool(CLAP_CALL* unregister_timer)(const clap_host* host, clap_id timer_id);
};

// ---- Extension: file descriptors (POSIX) -----------------------------------------------------

inline constexpr char kClapExtPosixFdSupport[] = "clap.posix-fd-support";

inline constexpr uint32_t kClapPosixFdRead = 1u << 0;
inline constexpr uint32_t kClapPosixFdWrite = 1u << 1;
inline constexpr uint32_t kClapPosixFdError = 1u << 2;

struct clap_plugin_posix_fd_support {
    // [main] Level-triggered: called again as long as the condition holds.
    void(CLAP_CALL* on_fd)(const clap_plugin* plugin, int fd, uint32_t flags);
};

struct clap_host_posix_fd_support {
    // [main]
    bool(CLAP_CALL* register_fd)(const clap_host* host, int fd, uint32_t flags);
    bool(CLAP_CALL* modify_fd)(const clap_host* host, int fd, uint32_t flags);
    bool(CLAP_CALL* unregister_fd)(const clap_host* host, int fd);
};

// ---- Extension: thread check -----------------------------------------------------------------

inline constexpr char kClapExtThreadCheck[] = "clap.thread-check";

struct clap_host_thread_check {
    // [any]
    bool(CLAP_CALL* is_main_thread)(const clap_host* host);
    bool(CLAP_CALL* is_audio_thread)(const clap_host* host);
};

// ---- Layout checks ---------------------------------------------------------------------------

static_assert(sizeof(bool) == 1);
static_assert(sizeof(clap_version_t) == 12);
static_assert(sizeof(clap_event_header) == 16 && offsetof(clap_event_header, space_id) == 8 &&
              offsetof(clap_event_header, type) == 10 && offsetof(clap_event_header, flags) == 12);
static_assert(sizeof(clap_event_param_gesture) == 20);
static_assert(sizeof(clap_gui_resize_hints) == 12 &&
              offsetof(clap_gui_resize_hints, aspect_ratio_width) == 4);
static_assert(offsetof(clap_process, frames_count) == 8);
static_assert(offsetof(clap_audio_port_info, flags) == 260 &&
              offsetof(clap_audio_port_info, channel_count) == 264);
static_assert(offsetof(clap_param_info, cookie) == 8);

#if INTPTR_MAX == INT64_MAX
static_assert(sizeof(clap_plugin_entry) == 40 && offsetof(clap_plugin_entry, init) == 16 &&
              offsetof(clap_plugin_entry, get_factory) == 32);
static_assert(sizeof(clap_plugin_factory) == 24);
static_assert(sizeof(clap_plugin_descriptor) == 88 && offsetof(clap_plugin_descriptor, id) == 16 &&
              offsetof(clap_plugin_descriptor, features) == 80);
static_assert(sizeof(clap_plugin) == 96 && offsetof(clap_plugin, process) == 72 &&
              offsetof(clap_plugin, on_main_thread) == 88);
static_assert(sizeof(clap_host) == 88 && offsetof(clap_host, host_data) == 16 &&
              offsetof(clap_host, get_extension) == 56 &&
              offsetof(clap_host, request_callback) == 80);
static_assert(sizeof(clap_audio_buffer) == 32 && offsetof(clap_audio_buffer, channel_count) == 16 &&
              offsetof(clap_audio_buffer, constant_mask) == 24);
static_assert(sizeof(clap_process) == 64 && offsetof(clap_process, transport) == 16 &&
              offsetof(clap_process, audio_inputs_count) == 40 &&
              offsetof(clap_process, in_events) == 48 && offsetof(clap_process, out_events) == 56);
static_assert(sizeof(clap_event_param_value) == 56 &&
              offsetof(clap_event_param_value, cookie) == 24 &&
              offsetof(clap_event_param_value, note_id) == 32 &&
              offsetof(clap_event_param_value, key) == 40 &&
              offsetof(clap_event_param_value, value) == 48);
static_assert(sizeof(clap_input_events) == 24 && sizeof(clap_output_events) == 16);
static_assert(sizeof(clap_istream) == 16 && sizeof(clap_ostream) == 16);
static_assert(sizeof(clap_audio_port_info) == 288 &&
              offsetof(clap_audio_port_info, port_type) == 272 &&
              offsetof(clap_audio_port_info, in_place_pair) == 280);
static_assert(sizeof(clap_param_info) == 1320 && offsetof(clap_param_info, name) == 16 &&
              offsetof(clap_param_info, module) == 272 &&
              offsetof(clap_param_info, min_value) == 1296 &&
              offsetof(clap_param_info, default_value) == 1312);
static_assert(sizeof(clap_plugin_params) == 48 && sizeof(clap_host_params) == 24);
static_assert(sizeof(clap_window) == 16 && offsetof(clap_window, x11) == 8);
static_assert(sizeof(clap_plugin_gui) == 120 && offsetof(clap_plugin_gui, set_parent) == 80 &&
              offsetof(clap_plugin_gui, hide) == 112);
static_assert(sizeof(clap_host_gui) == 40 && offsetof(clap_host_gui, request_resize) == 8);
static_assert(sizeof(clap_host_posix_fd_support) == 24 && sizeof(clap_host_thread_check) == 16);
#elif INTPTR_MAX == INT32_MAX
static_assert(sizeof(clap_plugin_entry) == 24 && offsetof(clap_plugin_entry, init) == 12 &&
              offsetof(clap_plugin_entry, get_factory) == 20);
static_assert(sizeof(clap_plugin_factory) == 12);
static_assert(sizeof(clap_plugin_descriptor) == 48 && offsetof(clap_plugin_descriptor, id) == 12 &&
              offsetof(clap_plugin_descriptor, features) == 44);
static_assert(sizeof(clap_plugin) == 48 && offsetof(clap_plugin, process) == 36 &&
              offsetof(clap_plugin, on_main_thread) == 44);
static_assert(sizeof(clap_host) == 48 && offsetof(clap_host, host_data) == 12 &&
              offsetof(clap_host, get_extension) == 32 &&
              offsetof(clap_host, request_callback) == 44);
static_assert(sizeof(clap_audio_buffer) == 24 && offsetof(clap_audio_buffer, channel_count) == 8 &&
              offsetof(clap_audio_buffer, constant_mask) == 16);
static_assert(sizeof(clap_process) == 40 && offsetof(clap_process, transport) == 12 &&
              offsetof(clap_process, audio_inputs_count) == 24 &&
              offsetof(clap_process, in_events) == 32 && offsetof(clap_process, out_events) == 36);
static_assert(offsetof(clap_event_param_value, cookie) == 20 &&
              offsetof(clap_event_param_value, note_id) == 24 &&
              offsetof(clap_event_param_value, key) == 32);
static_assert(sizeof(clap_input_events) == 12 && sizeof(clap_output_events) == 8);
static_assert(sizeof(clap_istream) == 8 && sizeof(clap_ostream) == 8);
static_assert(sizeof(clap_audio_port_info) == 276 &&
              offsetof(clap_audio_port_info, port_type) == 268 &&
              offsetof(clap_audio_port_info, in_place_pair) == 272);
static_assert(offsetof(clap_param_info, name) == 12 && offsetof(clap_param_info, module) == 268);
static_assert(sizeof(clap_plugin_params) == 24 && sizeof(clap_host_params) == 12);
static_assert(sizeof(clap_window) == 8 && offsetof(clap_window, x11) == 4);
static_assert(sizeof(clap_plugin_gui) == 60 && offsetof(clap_plugin_gui, set_parent) == 40 &&
              offsetof(clap_plugin_gui, hide) == 56);
static_assert(sizeof(clap_host_gui) == 20 && offsetof(clap_host_gui, request_resize) == 4);
static_assert(sizeof(clap_host_posix_fd_support) == 12 && sizeof(clap_host_thread_check) == 8);
#if defined(_WIN32)
// A double in a record is aligned to 8 bytes on Windows ...
static_assert(sizeof(clap_event_param_value) == 48 &&
              offsetof(clap_event_param_value, value) == 40);
static_assert(sizeof(clap_param_info) == 1320 && offsetof(clap_param_info, min_value) == 1296 &&
              offsetof(clap_param_info, default_value) == 1312);
#else
// ... and to 4 on 32-bit Linux.
static_assert(sizeof(clap_event_param_value) == 44 &&
              offsetof(clap_event_param_value, value) == 36);
static_assert(sizeof(clap_param_info) == 1316 && offsetof(clap_param_info, min_value) == 1292 &&
              offsetof(clap_param_info, default_value) == 1308);
#endif
#else
#error "a target with 32- or 64-bit pointers is needed"
#endif
