# Bash completion for tarvenix-batch and tarvenix.

_tarvenix_batch() {
    local cur prev words cword
    if declare -F _init_completion >/dev/null; then
        _init_completion -s || return
    else
        cur=${COMP_WORDS[COMP_CWORD]}
        prev=${COMP_WORDS[COMP_CWORD-1]}
        words=("${COMP_WORDS[@]}")
        cword=$COMP_CWORD
    fi

    local commands="analyze files print sides preview settings testsheet"
    local page_options="--paper --pitch --lpi --margins --reformat --no-reformat --numbers --no-numbers
        --printer --carriage --codes --port"
    local common="--settings --dir --encoding --help --version"

    # The value of the option before the cursor (also --option=value).
    local option=$prev value=$cur
    if [[ $cur == --*=* ]]; then
        option=${cur%%=*}
        value=${cur#*=}
    elif [[ $cur == = && $prev == --* ]]; then
        value=
    elif [[ $prev == = ]]; then
        option=${words[cword-2]}
    fi
    local values=
    case $option in
        --paper) values="a5 b5 a4 letter legal a3 wide wide-legal" ;;
        --pitch) values="10 12 17" ;;
        --lpi) values="6 8" ;;
        --printer) values="custom custom-wide ibm ibm-wide epson epson-wide" ;;
        --codes) values="keep remove translate" ;;
        --port) values="LPT1 LPT2 LPT3" ;;
        --encoding) values="utf-8 cp437 auto" ;;
        --margins) values="10,5 10,5,3,3" ;;
        --carriage) values="80 136" ;;
        --sheets) values="1 1- 1-2" ;;
        --settings)
            COMPREPLY=($(compgen -f -- "$value"))
            return ;;
        --dir)
            COMPREPLY=($(compgen -d -- "$value"))
            return ;;
    esac
    if [[ -n $values ]]; then
        COMPREPLY=($(compgen -W "$values" -- "$value"))
        return
    fi

    # The command: the first word that is no option nor an option's value.
    local command= i
    for ((i = 1; i < cword; i++)); do
        case ${words[i]} in
            --settings | --dir | --encoding | --paper | --pitch | --lpi | --margins | --printer | --carriage | \
                --codes | --port | --sheets) ((i++)) ;;
            -*) ;;
            *) command=${words[i]}; break ;;
        esac
    done

    if [[ $cur == -* ]]; then
        local options=$common
        case $command in
            print | preview) options="$options $page_options --json --sheets" ;;
            analyze | files) options="$options $page_options --json" ;;
            testsheet) options="$options $page_options" ;;
            settings) options="$options $page_options --json --save" ;;
            sides) options="$options --port --sheets" ;;
            *) options="$options $page_options --json --save --sheets" ;;
        esac
        COMPREPLY=($(compgen -W "$options" -- "$cur"))
        return
    fi
    if [[ -z $command ]]; then
        COMPREPLY=($(compgen -W "$commands" -- "$cur"))
        return
    fi
    case $command in
        analyze | files | print | preview) COMPREPLY=($(compgen -f -- "$cur")) ;;
    esac
}

_tarvenix() {
    local cur=${COMP_WORDS[COMP_CWORD]}
    if [[ $cur == /* ]]; then
        # The start-up flags, and paths that begin with /.
        COMPREPLY=($(compgen -W "/A /B /C /T /D /I /M" -- "$cur") $(compgen -f -- "$cur"))
    elif [[ $cur == -* ]]; then
        COMPREPLY=($(compgen -W "--help --version" -- "$cur"))
    else
        COMPREPLY=($(compgen -f -- "$cur"))
    fi
}

complete -o filenames -o bashdefault -F _tarvenix_batch tarvenix-batch
complete -o filenames -o bashdefault -F _tarvenix tarvenix
