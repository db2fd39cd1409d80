# Makes $(payload) from PAYLOAD, from KERNEL, or else from the demonstration kernel.

payload := $(work)/payload.lzma
linux := $(work)/linux.bin
linux_packages := linux-source xz-utils flex bison bc

given := $(KERNEL)$(PAYLOAD)
needs_linux := $(if $(given),$(filter test,$(MAKECMDGOALS)),yes)
carried := $(if $(given),"$$KERNEL$$PAYLOAD",'the demonstration kernel')

ifneq ($(and $(KERNEL),$(PAYLOAD)),)
$(payload): always
	echo "error: both KERNEL=$$KERNEL and PAYLOAD=$$PAYLOAD are given; give only one" >&2; \
	false $(or_refuse)
else ifneq ($(PAYLOAD),)
$(payload): $(check) always
	$(check) payload "$$PAYLOAD" $(or_refuse)
	$(call update_from,"$$PAYLOAD")
else
$(payload): $(work)/kernel.lzma always
	$(call update_from,$<)
endif

$(payload) $(work)/kernel.bin: | $(work)

kernel := $(if $(KERNEL),"$$KERNEL",$(linux))

$(work)/kernel.bin: $(check) $(if $(KERNEL),,$(linux)) always
	$(check) kernel $(kernel) $(or_refuse)
	$(call update_from,$(kernel))

# lp 2 suits code made of 4-byte instructions. From a file, lzma_alone records the size.
$(work)/kernel.lzma: $(work)/kernel.bin payload/payload.mk
	messages=$$(lzma_alone e $< $@.new -lc1 -lp2 -pb2 2>&1) || \
	    { echo "$$messages" >&2; false; } $(or_refuse)
	mv $@.new $@

$(linux): payload/linux.config payload/build_linux.sh $(work)/toolchain
	payload/build_linux.sh '$(CROSS_COMPILE)' $< $@ $(or_refuse)
