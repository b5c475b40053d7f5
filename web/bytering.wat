;; Finds the line feeds in bytes kept in this module's memory, sixty-four bytes at a time:
;; what a byte-at-a-time loop in script takes about two nanoseconds a byte to do. Or copies
;; bytes within it and finds them in the same pass.
;; Assembled by binaryen, wasm-as --enable-simd bytering.wat, into bytering.js.
(module
  (memory (export "memory") 1)

  ;; Counts the line feeds in [from, to) and writes where each one is into a ring of i32
  ;; slots at `out`, mask + 1 of them (a power of two), from slot number `written` on, so
  ;; that the last mask + 1 are kept. Returns `written` plus the line feeds found.
  (func (export "feeds") (param $from i32) (param $to i32) (param $out i32) (param $mask i32)
                         (param $written i32) (result i32)
    ;; Most stretches of sixty-four bytes hold no line feed: one test passes them by.
    (block $groups_done
      (loop $group
        (br_if $groups_done (i32.gt_u (i32.add (local.get $from) (i32.const 64)) (local.get $to)))
        (if (v128.any_true
              (v128.or (v128.or (call $feeds16 (local.get $from)) (call $feeds16 (i32.add (local.get $from) (i32.const 16))))
                       (v128.or (call $feeds16 (i32.add (local.get $from) (i32.const 32)))
                                (call $feeds16 (i32.add (local.get $from) (i32.const 48))))))
          (then
            (local.set $written (call $list (local.get $from) (local.get $out) (local.get $mask) (local.get $written)))
            (local.set $written (call $list (i32.add (local.get $from) (i32.const 16)) (local.get $out) (local.get $mask) (local.get $written)))
            (local.set $written (call $list (i32.add (local.get $from) (i32.const 32)) (local.get $out) (local.get $mask) (local.get $written)))
            (local.set $written (call $list (i32.add (local.get $from) (i32.const 48)) (local.get $out) (local.get $mask) (local.get $written)))))
        (local.set $from (i32.add (local.get $from) (i32.const 64)))
        (br $group)))
    (block $blocks_done
      (loop $block
        (br_if $blocks_done (i32.gt_u (i32.add (local.get $from) (i32.const 16)) (local.get $to)))
        (local.set $written (call $list (local.get $from) (local.get $out) (local.get $mask) (local.get $written)))
        (local.set $from (i32.add (local.get $from) (i32.const 16)))
        (br $block)))
    ;; The last few bytes, one at a time.
    (block $done
      (loop $byte
        (br_if $done (i32.ge_u (local.get $from) (local.get $to)))
        (if (i32.eq (i32.load8_u (local.get $from)) (i32.const 10))
          (then (local.set $written (call $note (local.get $from) (local.get $out) (local.get $mask) (local.get $written)))))
        (local.set $from (i32.add (local.get $from) (i32.const 1)))
        (br $byte)))
    (local.get $written))

  ;; Copies the n bytes at `src` to `dst` and counts the line feeds among them as feeds does,
  ;; in the same pass: the bytes are read once, where a copy and then a count reads them twice.
  (func (export "copyFeeds") (param $src i32) (param $dst i32) (param $n i32) (param $out i32)
                             (param $mask i32) (param $written i32) (result i32)
    (local $end i32) (local $a v128) (local $b v128) (local $c v128) (local $d v128) (local $lf v128)
    (local.set $end (i32.add (local.get $src) (local.get $n)))
    (local.set $lf (i8x16.splat (i32.const 10)))
    (block $groups_done
      (loop $group
        (br_if $groups_done (i32.gt_u (i32.add (local.get $src) (i32.const 64)) (local.get $end)))
        (local.set $a (v128.load (local.get $src)))
        (local.set $b (v128.load offset=16 (local.get $src)))
        (local.set $c (v128.load offset=32 (local.get $src)))
        (local.set $d (v128.load offset=48 (local.get $src)))
        (v128.store (local.get $dst) (local.get $a))
        (v128.store offset=16 (local.get $dst) (local.get $b))
        (v128.store offset=32 (local.get $dst) (local.get $c))
        (v128.store offset=48 (local.get $dst) (local.get $d))
        (if (v128.any_true
              (v128.or (v128.or (i8x16.eq (local.get $a) (local.get $lf)) (i8x16.eq (local.get $b) (local.get $lf)))
                       (v128.or (i8x16.eq (local.get $c) (local.get $lf)) (i8x16.eq (local.get $d) (local.get $lf)))))
          (then
            (local.set $written (call $list (local.get $dst) (local.get $out) (local.get $mask) (local.get $written)))
            (local.set $written (call $list (i32.add (local.get $dst) (i32.const 16)) (local.get $out) (local.get $mask) (local.get $written)))
            (local.set $written (call $list (i32.add (local.get $dst) (i32.const 32)) (local.get $out) (local.get $mask) (local.get $written)))
            (local.set $written (call $list (i32.add (local.get $dst) (i32.const 48)) (local.get $out) (local.get $mask) (local.get $written)))))
        (local.set $src (i32.add (local.get $src) (i32.const 64)))
        (local.set $dst (i32.add (local.get $dst) (i32.const 64)))
        (br $group)))
    ;; The last few bytes, one at a time.
    (block $done
      (loop $byte
        (br_if $done (i32.ge_u (local.get $src) (local.get $end)))
        (i32.store8 (local.get $dst) (i32.load8_u (local.get $src)))
        (if (i32.eq (i32.load8_u (local.get $src)) (i32.const 10))
          (then (local.set $written (call $note (local.get $dst) (local.get $out) (local.get $mask) (local.get $written)))))
        (local.set $src (i32.add (local.get $src) (i32.const 1)))
        (local.set $dst (i32.add (local.get $dst) (i32.const 1)))
        (br $byte)))
    (local.get $written))

  ;; All ones in each of the sixteen bytes at `at` that is a line feed.
  (func $feeds16 (param $at i32) (result v128)
    (i8x16.eq (v128.load (local.get $at)) (i8x16.splat (i32.const 10))))

  ;; Notes the line feeds among the sixteen bytes at `at`, lowest first.
  (func $list (param $at i32) (param $out i32) (param $mask i32) (param $written i32) (result i32)
    (local $bits i32)
    (local.set $bits (i8x16.bitmask (call $feeds16 (local.get $at))))
    (block $done
      (loop $bit
        (br_if $done (i32.eqz (local.get $bits)))
        (local.set $written (call $note (i32.add (local.get $at) (i32.ctz (local.get $bits)))
                                  (local.get $out) (local.get $mask) (local.get $written)))
        (local.set $bits (i32.and (local.get $bits) (i32.sub (local.get $bits) (i32.const 1))))
        (br $bit)))
    (local.get $written))

  ;; Writes a line feed's place into the next slot.
  (func $note (param $at i32) (param $out i32) (param $mask i32) (param $written i32) (result i32)
    (i32.store (i32.add (local.get $out) (i32.shl (i32.and (local.get $written) (local.get $mask)) (i32.const 2)))
               (local.get $at))
    (i32.add (local.get $written) (i32.const 1))))
