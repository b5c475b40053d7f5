;; Finds line ends in bytes kept in this module's memory, sixteen bytes at a time: what
;; a byte-at-a-time loop in script takes about two nanoseconds a byte to do. Assembled by
;; binaryen: wasm-as --enable-simd newlines.wat, into newlines.js.
(module
  (memory (export "memory") 1)

  ;; The line feeds in [from, to).
  (func (export "count") (param $from i32) (param $to i32) (result i32)
    (local $found i32)
    (block $blocks_done
      (loop $block
        (br_if $blocks_done (i32.gt_u (i32.add (local.get $from) (i32.const 16)) (local.get $to)))
        (local.set $found
          (i32.add (local.get $found)
                   (i32.popcnt (i8x16.bitmask (i8x16.eq (v128.load (local.get $from))
                                                        (i8x16.splat (i32.const 10)))))))
        (local.set $from (i32.add (local.get $from) (i32.const 16)))
        (br $block)))
    (block $done
      (loop $byte
        (br_if $done (i32.ge_u (local.get $from) (local.get $to)))
        (local.set $found
          (i32.add (local.get $found) (i32.eq (i32.load8_u (local.get $from)) (i32.const 10))))
        (local.set $from (i32.add (local.get $from) (i32.const 1)))
        (br $byte)))
    (local.get $found))

  ;; Where the k-th line feed in [from, to) is (k counts from 1), or -1 if there are fewer.
  (func (export "nth") (param $from i32) (param $to i32) (param $k i32) (result i32)
    (local $mask i32) (local $found i32)
    (block $blocks_done
      (loop $block
        (br_if $blocks_done (i32.gt_u (i32.add (local.get $from) (i32.const 16)) (local.get $to)))
        (local.set $mask (i8x16.bitmask (i8x16.eq (v128.load (local.get $from))
                                                  (i8x16.splat (i32.const 10)))))
        (local.set $found (i32.popcnt (local.get $mask)))
        (if (i32.ge_u (local.get $found) (local.get $k))
          (then
            ;; Clears the lowest bit k - 1 times: the k-th line feed is then the lowest.
            (block $cleared
              (loop $clear
                (br_if $cleared (i32.eq (local.get $k) (i32.const 1)))
                (local.set $mask (i32.and (local.get $mask) (i32.sub (local.get $mask) (i32.const 1))))
                (local.set $k (i32.sub (local.get $k) (i32.const 1)))
                (br $clear)))
            (return (i32.add (local.get $from) (i32.ctz (local.get $mask))))))
        (local.set $k (i32.sub (local.get $k) (local.get $found)))
        (local.set $from (i32.add (local.get $from) (i32.const 16)))
        (br $block)))
    (block $done
      (loop $byte
        (br_if $done (i32.ge_u (local.get $from) (local.get $to)))
        (if (i32.eq (i32.load8_u (local.get $from)) (i32.const 10))
          (then
            (if (i32.eq (local.get $k) (i32.const 1)) (then (return (local.get $from))))
            (local.set $k (i32.sub (local.get $k) (i32.const 1)))))
        (local.set $from (i32.add (local.get $from) (i32.const 1)))
        (br $byte)))
    (i32.const -1)))
