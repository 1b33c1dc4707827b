/* Answers the ALSA sequencer calls Qtractor makes, for a machine without /dev/snd/seq: Qtractor
 * refuses to start its engine without a sequencer client. Loaded with LD_PRELOAD by
 * tests/qtractor/run only. Every client and port query finds nothing; the one descriptor it
 * hands out (a pipe) never becomes readable, so Qtractor's MIDI thread simply waits. */
#include <errno.h>
#include <poll.h>
#include <string.h>
#include <unistd.h>
/* The pipe's read end is what poll waits on; the write end stays open and unwritten, so the read
   end neither gets data nor reports end of file and the wait never returns on it. */
typedef struct { int fds[2]; } fake_seq;
/* Every handle given out points here, and the functions below read seq directly and ignore the
   handle they are passed. */
static fake_seq seq;
/* A failed pipe() comes back as a negative errno, the sign convention ALSA calls use for errors;
   the name, stream and mode arguments have no effect. */
int snd_seq_open(void **h, const char *n, int s, int m) { (void)n;(void)s;(void)m; if (pipe(seq.fds)) return -errno; *h = &seq; return 0; }
/* Closes both pipe ends, so a descriptor taken earlier from snd_seq_poll_descriptors refers to a
   closed file after this. */
int snd_seq_close(void *h) { (void)h; close(seq.fds[0]); close(seq.fds[1]); return 0; }
int snd_seq_set_client_name(void *h, const char *n) { (void)h;(void)n; return 0; }
int snd_seq_client_id(void *h) { (void)h; return 128; }
int snd_seq_alloc_queue(void *h) { (void)h; return 0; }
int snd_seq_free_queue(void *h, int q) { (void)h;(void)q; return 0; }
int snd_seq_control_queue(void *h, int q, int t, int v, void *e) { (void)h;(void)q;(void)t;(void)v;(void)e; return 0; }
/* Each created port reports number 0. */
int snd_seq_create_simple_port(void *h, const char *n, unsigned c, unsigned t) { (void)h;(void)n;(void)c;(void)t; return 0; }
int snd_seq_delete_simple_port(void *h, int p) { (void)h;(void)p; return 0; }
int snd_seq_drain_output(void *h) { (void)h; return 0; }
int snd_seq_drop_input(void *h) { (void)h; return 0; }
int snd_seq_drop_output(void *h) { (void)h; return 0; }
/* Behaves as a non-blocking read with an empty queue: a null event and -EAGAIN, so a read loop
   stops at once. */
int snd_seq_event_input(void *h, void **e) { (void)h; *e = 0; return -EAGAIN; }
int snd_seq_event_input_pending(void *h, int f) { (void)h;(void)f; return 0; }
int snd_seq_event_output(void *h, void *e) { (void)h;(void)e; return 0; }
int snd_seq_event_output_direct(void *h, void *e) { (void)h;(void)e; return 0; }
/* -ENOENT makes every lookup look like a client that does not exist. */
int snd_seq_get_any_client_info(void *h, int c, void *i) { (void)h;(void)c;(void)i; return -ENOENT; }
int snd_seq_get_any_port_info(void *h, int c, int p, void *i) { (void)h;(void)c;(void)p;(void)i; return -ENOENT; }
int snd_seq_get_port_info(void *h, int p, void *i) { (void)h;(void)p;(void)i; return -ENOENT; }
int snd_seq_set_port_info(void *h, int p, void *i) { (void)h;(void)p;(void)i; return 0; }
/* Reports success without writing into the caller's status, tempo or timer structure, so it keeps
   whatever the caller put there. */
int snd_seq_get_queue_status(void *h, int q, void *s) { (void)h;(void)q;(void)s; return 0; }
int snd_seq_get_queue_tempo(void *h, int q, void *t) { (void)h;(void)q;(void)t; return 0; }
int snd_seq_set_queue_tempo(void *h, int q, void *t) { (void)h;(void)q;(void)t; return 0; }
int snd_seq_set_queue_timer(void *h, int q, void *t) { (void)h;(void)q;(void)t; return 0; }
/* Matches the single pollfd that snd_seq_poll_descriptors fills in. */
int snd_seq_poll_descriptors_count(void *h, short e) { (void)h;(void)e; return 1; }
/* With room for at least one entry it fills in exactly one: the pipe's read end, the requested
   events, and revents cleared; with n = 0 it fills in nothing and returns 0. */
int snd_seq_poll_descriptors(void *h, struct pollfd *p, unsigned n, short e) { (void)h; if (n < 1) return 0; p[0].fd = seq.fds[0]; p[0].events = e; p[0].revents = 0; return 1; }
int snd_seq_query_next_client(void *h, void *i) { (void)h;(void)i; return -ENOENT; }
int snd_seq_query_next_port(void *h, void *i) { (void)h;(void)i; return -ENOENT; }
int snd_seq_query_port_subscribers(void *h, void *s) { (void)h;(void)s; return -ENOENT; }
int snd_seq_remove_events(void *h, void *r) { (void)h;(void)r; return 0; }
int snd_seq_subscribe_port(void *h, void *s) { (void)h;(void)s; return 0; }
int snd_seq_unsubscribe_port(void *h, void *s) { (void)h;(void)s; return 0; }
